/*
 * Checks OracleTranslator::translate text by text: each Case pairs Oracle SQL with the list of
 * SQLite statements it must become, and the suites group them by names, keywords, arithmetic, NULL
 * ordering, decimal arithmetic and PL/SQL blocks. The translator is built with a predicate that
 * says which mapped function names exist. knownFunction accepts one package function, so a bare
 * three-part name can become a call, while DecimalTranslation's predicate accepts ORA_ADD, so +
 * and - become function calls. The remaining tests check that DatabaseError refuses absurd input
 * and that table and function name mapping can be reversed.
 */
#include "platform/db/DatabaseError.h"
#include "platform/db/OracleTranslator.h"

#include <gtest/gtest.h>

using namespace novra::db;

namespace {

// sqlite is a list because one block can yield several statements and blank text yields none.
struct Case {
    const char *label;
    const char *oracle;
    QStringList sqlite;
};

// The predicate receives the mapped name, upper case and joined by "__". Only this name gains "()"
// in "package function without parentheses", while NOVRA.PKG_NOVRA.OTHER stays a quoted table and
// column.
bool knownFunction(const QString &name)
{
    return name == QLatin1String("NOVRA__PKG_NOVRA__GET_EMPRESA");
}

class Translation : public ::testing::TestWithParam<Case> {};

TEST_P(Translation, GivesTheSqliteText)
{
    const OracleTranslator tr(knownFunction);
    // The Oracle text is decoded as UTF-8, and a failure also prints the input.
    EXPECT_EQ(tr.translate(QString::fromUtf8(GetParam().oracle)), GetParam().sqlite) << GetParam().oracle;
}

// Parameter names may hold only letters, digits and '_', so each other character becomes '_':
// "schema table" gives "schema_table".
std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string s = info.param.label;
    for (char &c : s)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

// A schema-qualified table becomes one quoted, upper-cased identifier "SCHEMA.TABLE", even from
// lower case. Two-part alias.column pairs stay as written, and schema or package calls become one
// flat name joined by "__". An INSERT column list is not taken for a call.
INSTANTIATE_TEST_SUITE_P(
    Names, Translation,
    ::testing::Values(
        Case{"schema table", "SELECT * FROM NOVRA_VEN.PRODUTO P", {"SELECT * FROM \"NOVRA_VEN.PRODUTO\" P"}},
        Case{"lower case schema", "select count(*) from novra_pcp.quarteio q",
             {"select count(*) from \"NOVRA_PCP.QUARTEIO\" q"}},
        Case{"schema table column", "SELECT NOVRA_FIS.EMPRESA.RAZAO_SOCIAL FROM NOVRA_FIS.EMPRESA",
             {"SELECT \"NOVRA_FIS.EMPRESA\".RAZAO_SOCIAL FROM \"NOVRA_FIS.EMPRESA\""}},
        Case{"alias column untouched", "SELECT V.CODIGO_SIF, X.Y FROM T V", {"SELECT V.CODIGO_SIF, X.Y FROM T V"}},
        Case{"package function call", "SELECT NOVRA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(A, 1) FROM DUAL",
             {"SELECT NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(A, 1) FROM DUAL"}},
        Case{"schema function call", "SELECT novra.so_numero (X) FROM DUAL", {"SELECT NOVRA__SO_NUMERO (X) FROM DUAL"}},
        Case{"package function without parentheses",
             "select NOVRA.PKG_NOVRA.Get_Empresa EMPRESA from dual",
             {"select NOVRA__PKG_NOVRA__GET_EMPRESA() EMPRESA from dual"}},
        Case{"unknown three part name is a column",
             "SELECT NOVRA.PKG_NOVRA.OTHER FROM DUAL", {"SELECT \"NOVRA.PKG_NOVRA\".OTHER FROM DUAL"}},
        Case{"insert column list is no call", "INSERT INTO NOVRA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )",
             {"INSERT INTO \"NOVRA.CLAUSULA_IN\" ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"}},
        Case{"table star", "SELECT NOVRA.DUAL2.* FROM NOVRA.DUAL2", {"SELECT \"NOVRA.DUAL2\".* FROM \"NOVRA.DUAL2\""}}),
    caseName);

// SYSDATE and USER become calls except after a dot, so S.USER stays a column. '' becomes NULL
// while '''' is kept, and "::" becomes ":" and '#' in a parameter name becomes "_h23_". Trailing
// newlines and a final ';' are dropped, and SET ROLE becomes a function call with the role
// upper-cased and the password kept, its quote doubled.
INSTANTIATE_TEST_SUITE_P(
    Keywords, Translation,
    ::testing::Values(
        Case{"sysdate", "SELECT SYSDATE \"Data\" FROM DUAL", {"SELECT SYSDATE() \"Data\" FROM DUAL"}},
        Case{"trunc of sysdate", "SELECT TRUNC(sysdate) FROM DUAL", {"SELECT TRUNC(SYSDATE()) FROM DUAL"}},
        Case{"user", "select user \"USER\" from dual", {"select USER() \"USER\" from dual"}},
        Case{"user after a dot", "SELECT S.USER FROM NOVRA.NOVRA_SESSION S",
             {"SELECT S.USER FROM \"NOVRA.NOVRA_SESSION\" S"}},
        Case{"empty literal", "SELECT NVL('', 'x'), '''' FROM DUAL", {"SELECT NVL(NULL, 'x'), '''' FROM DUAL"}},
        Case{"delete without from", "delete novra.novra_session where name like '*BDE*%'",
             {"delete FROM \"NOVRA.NOVRA_SESSION\" where name like '*BDE*%'"}},
        Case{"delete with from", "DELETE FROM T WHERE A = 1", {"DELETE FROM T WHERE A = 1"}},
        Case{"minus", "SELECT A FROM T MINUS SELECT A FROM U", {"SELECT A FROM T EXCEPT SELECT A FROM U"}},
        Case{"literal text never changes",
             "SELECT 'NOVRA.X || SYSDATE / USER ''' FROM DUAL -- NOVRA.Y / 2\n",
             {"SELECT 'NOVRA.X || SYSDATE / USER ''' FROM DUAL -- NOVRA.Y / 2"}},
        Case{"parameters and escaped colon", "SELECT TO_CHAR(D, 'HH24:MI') FROM T WHERE A = :P_1 AND B::C = :x#y",
             {"SELECT TO_CHAR(D, 'HH24:MI') FROM T WHERE A = :P_1 AND B:C = :x_h23_y"}},
        Case{"trailing semicolon", "SELECT 1 FROM DUAL;", {"SELECT 1 FROM DUAL"}},
        Case{"set role", "SET ROLE NOVRA_USER IDENTIFIED BY 9AB7QX", {"SELECT NOVRA__SET_ROLE('NOVRA_USER', '9AB7QX')"}},
        Case{"set role quoted password", "set role novra_user identified by \"Ab'c\"",
             {"SELECT NOVRA__SET_ROLE('NOVRA_USER', 'Ab''c')"}},
        Case{"empty literal next to a word", "SELECT N'' FROM DUAL", {"SELECT N NULL FROM DUAL"}}),
    caseName);

// Each '/' gets "* 1.0" before it, so SQLite's integer division cannot truncate. A chain of ||
// becomes one ORA_CONCAT over all its operands. '*' binds tighter than ||, while + and || share a
// level and go left to right. Unterminated input is returned unchanged.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Translation,
    ::testing::Values(
        Case{"division", "SELECT A / B FROM T", {"SELECT A * 1.0 / B FROM T"}},
        Case{"division without spaces", "SELECT A/B/C FROM T", {"SELECT A * 1.0 / B * 1.0 / C FROM T"}},
        Case{"product then division", "SELECT A * B / C FROM T", {"SELECT A * B * 1.0 / C FROM T"}},
        Case{"concat chain", "SELECT A || ' - ' || B FROM T", {"SELECT ORA_CONCAT(A, ' - ', B) FROM T"}},
        Case{"concat of calls and case",
             "SELECT TO_CHAR(X, '09') || CASE WHEN Y = 1 THEN 'a' || Z ELSE 'b' END || -W FROM T",
             {"SELECT ORA_CONCAT(TO_CHAR(X, '09'), CASE WHEN Y = 1 THEN ORA_CONCAT('a', Z) ELSE 'b' END, -W) FROM T"}},
        Case{"product binds tighter than concat", "SELECT A || B * C FROM T", {"SELECT ORA_CONCAT(A, B * C) FROM T"}},
        Case{"plus and concat are left to right", "SELECT A + B || C, A || B + C FROM T",
             {"SELECT ORA_CONCAT(A + B, C), ORA_CONCAT(A, B) + C FROM T"}},
        Case{"concat with parameter and qualified names",
             "WHERE X LIKE :P || '%' AND NOVRA.SO_NUMERO(V.C) || V.D = NOVRA_VEN.T.C",
             {"WHERE X LIKE ORA_CONCAT(:P, '%') AND ORA_CONCAT(NOVRA__SO_NUMERO(V.C), V.D) = \"NOVRA_VEN.T\".C"}},
        Case{"unterminated input is never wrapped", "SELECT A || CASE WHEN B = 1 THEN 'x' || 'y",
             {"SELECT A || CASE WHEN B = 1 THEN 'x' || 'y"}},
        Case{"concat in parentheses", "SELECT (A || B) || C FROM T",
             {"SELECT ORA_CONCAT((ORA_CONCAT(A, B)), C) FROM T"}}),
    caseName);

// Oracle puts NULL after every value when ascending and before when
// descending; each term gets that place unless it states its own.
INSTANTIATE_TEST_SUITE_P(
    NullOrder, Translation,
    ::testing::Values(
        Case{"terms ascending and descending", "SELECT A, B FROM T ORDER BY A, B DESC, TO_NUMBER(C) ASC",
             {"SELECT A, B FROM T ORDER BY A NULLS LAST, B DESC NULLS FIRST, TO_NUMBER(C) ASC NULLS LAST"}},
        Case{"own nulls clause kept", "SELECT A FROM T ORDER BY A NULLS FIRST, B DESC NULLS LAST",
             {"SELECT A FROM T ORDER BY A NULLS FIRST, B DESC NULLS LAST"}},
        Case{"window and subquery orders", "SELECT SUM(X) OVER (PARTITION BY P ORDER BY D DESC) FROM (SELECT * FROM U ORDER BY 1) ORDER BY 1",
             {"SELECT SUM(X) OVER (PARTITION BY P ORDER BY D DESC NULLS FIRST) FROM (SELECT * FROM U ORDER BY 1 NULLS LAST) ORDER BY 1 NULLS LAST"}},
        Case{"window frame ends the list", "SELECT SUM(X) OVER (ORDER BY D ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM T",
             {"SELECT SUM(X) OVER (ORDER BY D NULLS LAST ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM T"}},
        Case{"comment after the last term", "SELECT A FROM T /*O(I)*/ ORDER BY A, B /*O(F)*/\n",
             {"SELECT A FROM T /*O(I)*/ ORDER BY A NULLS LAST, B NULLS LAST /*O(F)*/"}},
        Case{"two marked orders, each its own list",
             "SELECT A FROM T\n/*C(I)*/ ORDER BY A, B /*C(F)*/\n/*D(I)*/ ORDER BY B DESC /*D(F)*/",
             {"SELECT A FROM T\n/*C(I)*/ ORDER BY A NULLS LAST, B NULLS LAST /*C(F)*/\n/*D(I)*/ ORDER BY B DESC NULLS FIRST /*D(F)*/"}},
        Case{"order before a union and a limit", "SELECT A FROM (SELECT A FROM T ORDER BY A LIMIT 3) UNION ALL SELECT 1 FROM DUAL",
             {"SELECT A FROM (SELECT A FROM T ORDER BY A NULLS LAST LIMIT 3) UNION ALL SELECT 1 FROM DUAL"}},
        Case{"order inside a literal or comment untouched", "SELECT 'ORDER BY A' FROM T -- ORDER BY B\n",
             {"SELECT 'ORDER BY A' FROM T -- ORDER BY B"}},
        Case{"group by untouched", "SELECT A, COUNT(*) FROM T GROUP BY A", {"SELECT A, COUNT(*) FROM T GROUP BY A"}}),
    caseName);

// On a connection with the database's decimal arithmetic, + and - are
// written as its functions, with Oracle's precedence and left to right.
class DecimalTranslation : public ::testing::TestWithParam<Case> {};

// This predicate turns the decimal functions on; the knownFunction predicate does not, so
// Translation's cases keep + and -. The "balance" case nests left to right: P - D - E + Q gives
// ORA_ADD(ORA_SUB(ORA_SUB(P, D), E), Q).
TEST_P(DecimalTranslation, GivesTheSqliteText)
{
    const OracleTranslator tr([](const QString &name) { return name == QLatin1String("ORA_ADD"); });
    EXPECT_EQ(tr.translate(QString::fromUtf8(GetParam().oracle)), GetParam().sqlite) << GetParam().oracle;
}

INSTANTIATE_TEST_SUITE_P(
    Decimal, DecimalTranslation,
    ::testing::Values(
        Case{"balance", "SELECT T.P - T.D - T.E + T.Q SALDO FROM T",
             {"SELECT ORA_ADD(ORA_SUB(ORA_SUB(T.P, T.D), T.E), T.Q) SALDO FROM T"}},
        Case{"products bind tighter", "SELECT A + B * C - D / 2 FROM T", {"SELECT ORA_SUB(ORA_ADD(A, B * C), D * 1.0 / 2) FROM T"}},
        Case{"signs stay with their operand", "SELECT -A - -B, -C FROM T", {"SELECT ORA_SUB(-A, -B), -C FROM T"}},
        Case{"date and parameter", "WHERE D <= TRUNC(:B) + 0.99999 AND E BETWEEN :I - 1 AND :F",
             {"WHERE D <= ORA_ADD(TRUNC(:B), 0.99999) AND E BETWEEN ORA_SUB(:I, 1) AND :F"}},
        Case{"inside calls and parentheses", "SELECT NVL(A - B, 0), (A + B) FROM T",
             {"SELECT NVL(ORA_SUB(A, B), 0), (ORA_ADD(A, B)) FROM T"}},
        Case{"with concat", "SELECT A + B || C, A || B - C FROM T",
             {"SELECT ORA_CONCAT(ORA_ADD(A, B), C), ORA_SUB(ORA_CONCAT(A, B), C) FROM T"}}),
    caseName);

// A BEGIN ... END block splits at top-level semicolons, so the ';' inside 'x; y' does not split
// it. Each procedure call becomes SELECT name(...), with "()" added when it has no arguments.
// NULL; yields no statement, and a DELETE inside the block gets FROM.
INSTANTIATE_TEST_SUITE_P(
    Blocks, Translation,
    ::testing::Values(
        Case{"procedure without arguments", "BEGIN NOVRA.SET_NLS_PARAMETERS; END;",
             {"SELECT NOVRA__SET_NLS_PARAMETERS()"}},
        Case{"package procedure with parameter", "BEGIN NOVRA.PKG_NOVRA.SET_EMPRESA(:empresa); END;",
             {"SELECT NOVRA__PKG_NOVRA__SET_EMPRESA(:empresa)"}},
        Case{"mixed block",
             "begin\n  novra_fis.pkg_inconsistencia_contabil.grava_inconsistencia('x; y');\n  DELETE NOVRA.T WHERE A = (1);\n  local_proc;\n  NULL;\nend;",
             {"SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA('x; y')",
              "DELETE FROM \"NOVRA.T\" WHERE A = (1)", "SELECT local_proc()"}},
        Case{"empty text", "  \n ", {}}),
    caseName);

// Five hundred nested parentheses are refused with DatabaseError while fifty pass. Text after END,
// and IF inside a block, are refused as well.
TEST(TranslatorLimits, AbsurdNestingAndControlFlowAreRefused)
{
    const QString deep = QStringLiteral("SELECT ") + QString(500, QLatin1Char('(')) + QStringLiteral("1") +
                         QString(500, QLatin1Char(')')) + QStringLiteral(" FROM DUAL");
    EXPECT_THROW(OracleTranslator().translate(deep), DatabaseError);
    EXPECT_THROW(OracleTranslator().translate(QStringLiteral("BEGIN X; END; COMMIT")), DatabaseError);
    EXPECT_THROW(OracleTranslator().translate(QStringLiteral("BEGIN IF A THEN B; END IF; END;")), DatabaseError);
    const QString fine = QStringLiteral("SELECT ") + QString(50, QLatin1Char('(')) + QStringLiteral("1 / 2") +
                         QString(50, QLatin1Char(')')) + QStringLiteral(" FROM DUAL");
    // Even fifty levels deep, the single division is rewritten exactly once.
    EXPECT_EQ(OracleTranslator().translate(fine).value(0).count(QStringLiteral("* 1.0 /")), 1);
}

// For each known schema, a lower-case schema and mixed-case table map to a quoted "SCHEMA.TABLE".
// Stripping the quotes and splitting at '.' must give both parts back upper-cased, which holds
// only while neither part contains a dot.
TEST(TranslatorNames, MappingIsReversible)
{
    for (const QString &schema : OracleTranslator::schemas()) {
        const QString mapped = OracleTranslator::tableName(schema.toLower(), QStringLiteral("Tabela_1"));
        ASSERT_TRUE(mapped.startsWith(QLatin1Char('"')) && mapped.endsWith(QLatin1Char('"')));
        const QStringList back = mapped.mid(1, mapped.size() - 2).split(QLatin1Char('.'));
        EXPECT_EQ(back, (QStringList{schema, QStringLiteral("TABELA_1")}));
    }
    // functionName upper-cases each part and joins the parts with "__".
    EXPECT_EQ(OracleTranslator::functionName({QStringLiteral("novra"), QStringLiteral("pkg_erro"), QStringLiteral("mensagem_erro")}),
              QStringLiteral("NOVRA__PKG_ERRO__MENSAGEM_ERRO"));
}

} // namespace
