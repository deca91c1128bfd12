/*
 * Checks that PostgresTranslator turns Oracle-style SQL text into the exact list of PostgreSQL
 * statements expected, one QStringList per input. Each Case carries a name, the Oracle text and
 * the expected statements, and caseName turns the name into the test's label. The translator is
 * built with a predicate that says which dotted names are functions on the server. That answer
 * decides whether a three-part name becomes a call, and whether the day-age comparison becomes a
 * date range. The suites cover names, rewrites, arithmetic, derived tables, blocks, and inputs too
 * deep or too complex, which must throw DatabaseError.
 */
#include "platform/db/DatabaseError.h"
#include "platform/db/PostgresTranslator.h"

#include <gtest/gtest.h>

#include "TranslationCase.h"

using namespace novra::db;
using translation::Case;
using translation::caseName;

namespace {

// Predicate handed to the translator. The "package function without parentheses" case shows how it
// is asked. NOVRA.PKG_NOVRA.Get_Empresa only becomes novra.pkg_novra__get_empresa() because this
// upper-case, double-underscore spelling matches, while NOVRA.PKG_NOVRA.OTHER gets false and stays
// a column reference.
bool knownFunction(const QString &name)
{
    // The comparison is exact and case-sensitive, so the translator must pass the name already
    // upper-cased and with the package joined by two underscores.
    return name == QLatin1String("NOVRA.PKG_NOVRA__GET_EMPRESA");
}

// Carries no state of its own; every test reads its input and expected output from the Case
// parameter.
class PgTranslation : public ::testing::TestWithParam<Case> {};

TEST_P(PgTranslation, GivesThePostgresText)
{
    // A new translator per case, so no case can depend on another's translation.
    const PostgresTranslator tr(knownFunction);
    // The Oracle text is decoded as UTF-8, so a quoted name such as "Código" reaches the
    // translator intact. On failure, the input is streamed after the comparison to show which text
    // failed.
    EXPECT_EQ(tr.translate(QString::fromUtf8(GetParam().oracle)), GetParam().translated) << GetParam().oracle;
}

// Shows how names are rewritten. Schema-qualified tables stay as written, except the session
// tables, which go to pg_temp in lower case. Package calls fold to schema.package__function.
// Quoted names that are all upper case are lowered, and mixed or spaced ones are kept. Bind
// parameters, '::' and quoted literals pass through. In the last case, the trailing newline after
// the line comment is absent from the expected text, so the output ends without it.
INSTANTIATE_TEST_SUITE_P(
    Names, PgTranslation,
    ::testing::Values(
        Case{"schema table and column unchanged", "SELECT NOVRA_FIS.EMPRESA.RAZAO_SOCIAL FROM NOVRA_FIS.EMPRESA E",
             {"SELECT NOVRA_FIS.EMPRESA.RAZAO_SOCIAL FROM NOVRA_FIS.EMPRESA E"}},
        Case{"session tables", "SELECT S.NAME, NOVRA.NOVRA_SESSION.N_VALUE FROM novra.novra_session S, NOVRA.CLAUSULA_IN C, NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO I",
             {"SELECT S.NAME, pg_temp.novra_session.N_VALUE FROM pg_temp.novra_session S, pg_temp.clausula_in C, pg_temp.inconsistencia_contabilizacao I"}},
        Case{"package function call", "SELECT NOVRA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(A, 1) FROM DUAL",
             {"SELECT novra_pcp.pkg_parametros__reformata_cod_rastreabilidade(A, 1) FROM DUAL"}},
        Case{"schema function call", "SELECT novra.so_numero (X) FROM DUAL", {"SELECT novra.so_numero (X) FROM DUAL"}},
        Case{"package function without parentheses", "select NOVRA.PKG_NOVRA.Get_Empresa EMPRESA from dual",
             {"select novra.pkg_novra__get_empresa() EMPRESA from dual"}},
        Case{"unknown three part name is a column", "SELECT NOVRA.PKG_NOVRA.OTHER FROM DUAL",
             {"SELECT NOVRA.PKG_NOVRA.OTHER FROM DUAL"}},
        Case{"insert column list is no call", "INSERT INTO NOVRA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )",
             {"INSERT INTO pg_temp.clausula_in ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"}},
        Case{"sysdate and user", "SELECT SYSDATE \"Data\", user \"USER\", S.USER FROM DUAL S",
             {"SELECT oracle.sysdate() \"Data\", novra.ora_user() \"user\", S.USER FROM DUAL S"}},
        Case{"quoted upper-case names are the folded ones", "SELECT T.\"ATIVO\", T.\"Código\", \"A B\" FROM (SELECT 1 ATIVO FROM DUAL) T ORDER BY \"ATIVO\"",
             {"SELECT T.\"ativo\", T.\"Código\", \"A B\" FROM (SELECT 1 ATIVO FROM DUAL) T ORDER BY \"ativo\""}},
        Case{"parameters and literal colon kept", "SELECT TO_CHAR(D, 'HH24:MI') FROM T WHERE A = :P_1 AND B::C = :x#y AND E = :1",
             {"SELECT novra.ora_to_char(D, 'HH24:MI') FROM T WHERE A = :P_1 AND B::C = :x#y AND E = :1"}},
        Case{"literal text and comments never change",
             "SELECT 'NOVRA.X || SYSDATE / USER ''' FROM DUAL -- NOVRA.Y / 2 || NVL(a, b)\n",
             {"SELECT 'NOVRA.X || SYSDATE / USER ''' FROM DUAL -- NOVRA.Y / 2 || NVL(a, b)"}}),
    caseName);

// Oracle functions and clauses are mapped here. NVL becomes COALESCE and MINUS becomes EXCEPT.
// DECODE becomes CASE: a NULL search becomes IS NULL, a column search becomes IS NOT DISTINCT
// FROM, and an expression subject is parenthesised. Text-producing calls are wrapped in
// NULLIF(..., '') so an empty result reads as NULL, as on Oracle. A GROUP BY term holding a
// parameter is replaced by its select-list position: NVL(:P, B) is the second column, so it
// becomes 2. An unnamed FROM subquery gets the alias ora_subquery_1, and SET ROLE becomes a
// set_role call with its words as text literals.
INSTANTIATE_TEST_SUITE_P(
    Rewrites, PgTranslation,
    ::testing::Values(
        Case{"empty literal", "SELECT NVL('', 'x'), '''' FROM DUAL", {"SELECT COALESCE(NULL, 'x'), '''' FROM DUAL"}},
        Case{"delete without from", "delete novra.novra_session where name like '*BDE*%'",
             {"delete FROM pg_temp.novra_session where name like '*BDE*%'"}},
        Case{"minus", "SELECT A FROM T MINUS SELECT A FROM U", {"SELECT A FROM T EXCEPT SELECT A FROM U"}},
        Case{"nvl", "SELECT SUM(NVL(TM.PESO,0)) FROM T", {"SELECT SUM(COALESCE(TM.PESO, 0)) FROM T"}},
        Case{"decode with literal searches and default", "SELECT DECODE(:P, 1, V.A, 0) FROM T",
             {"SELECT CASE WHEN :P = 1 THEN V.A ELSE 0 END FROM T"}},
        Case{"decode matching null and columns", "SELECT DECODE(T.C,NULL,NVL(T.P,0), T.D, 2) FROM T",
             {"SELECT CASE WHEN T.C IS NULL THEN COALESCE(T.P, 0) WHEN T.C IS NOT DISTINCT FROM T.D THEN 2 END FROM T"}},
        Case{"decode of an expression is parenthesised", "SELECT DECODE(A + 1, -1, 'x', 'y') FROM T",
             {"SELECT CASE WHEN (A + 1) = -1 THEN 'x' ELSE 'y' END FROM T"}},
        Case{"decode with a text first result converts the others", "SELECT DECODE(P.ID, 0, 'Sem Pallet', P.ID) FROM T P",
             {"SELECT CASE WHEN P.ID = 0 THEN 'Sem Pallet' ELSE novra.ora_to_char(P.ID) END FROM T P"}},
        Case{"nested decode", "SELECT NVL(DECODE(NVL(Q.B,1), 1, A.N, B.N), 'x') FROM T",
             {"SELECT COALESCE(CASE WHEN COALESCE(Q.B, 1) = 1 THEN A.N ELSE B.N END, 'x') FROM T"}},
        Case{"trunc and to_number", "WHERE (TRUNC(SYSDATE) - TRUNC(V.D)) > 1 AND TRUNC(:B) + 0.99999 > X AND TO_NUMBER(V.C) > TRUNC(V.N, 2)",
             {"WHERE (novra.ora_trunc(oracle.sysdate()) - novra.ora_trunc(V.D)) > 1 AND novra.ora_trunc(CAST(:B AS oracle.date)) + 0.99999 > X AND novra.to_number_nls(V.C) > novra.ora_trunc(V.N, 2)"}},
        Case{"to_number with a format stays", "SELECT TO_NUMBER(A, '999') FROM T", {"SELECT TO_NUMBER(A, '999') FROM T"}},
        Case{"raise application error", "SELECT RAISE_APPLICATION_ERROR(-20001, 'x') FROM DUAL",
             {"SELECT novra.raise_application_error(-20001, 'x') FROM DUAL"}},
        Case{"other functions stay", "SELECT UPPER(X), INSTR(A, B) FROM T", {"SELECT UPPER(X), INSTR(A, B) FROM T"}},
        Case{"text cut down to nothing is NULL", "SELECT NVL(TRIM(A || ' ' || B), 'x'), SUBSTR(UPPER(X), 0, 2), LPAD(Y, 3, '0') FROM T",
             {"SELECT COALESCE(NULLIF(TRIM(NULLIF(CONCAT(novra.ora_to_char(A), ' ', novra.ora_to_char(B)), '')), ''), 'x'), "
              "NULLIF(SUBSTR(UPPER(X), 0, 2), ''), NULLIF(LPAD(Y, 3, '0'), '') FROM T"}},
        Case{"two-argument REPLACE removes", "SELECT REPLACE(X, '.') FROM T", {"SELECT NULLIF(REPLACE(X, '.', ''), '') FROM T"}},
        Case{"like stays case sensitive", "WHERE X LIKE 'A%'", {"WHERE X LIKE 'A%'"}},
        Case{"subquery in from gets a name", "SELECT COUNT(*) FROM (SELECT 1 FROM DUAL) JOIN (SELECT 2 FROM DUAL) X ON 1 = 1",
             {"SELECT COUNT(*) FROM (SELECT 1 FROM DUAL) ora_subquery_1 JOIN (SELECT 2 FROM DUAL) X ON 1 = 1"}},
        Case{"wrapped lookup statement gets a name", "SELECT * FROM (\nSELECT A FROM T\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */",
             {"SELECT * FROM (\nSELECT A FROM T\n) ora_subquery_1\n/* Clausula WHERE */\n/* Clausula ORDER BY */"}},
        Case{"group by position after DISTINCT and AS",
             "SELECT DISTINCT A AS X, NVL(:P, B) AS Y FROM T GROUP BY A, NVL(:P, B)",
             {"SELECT DISTINCT A AS X, COALESCE(:P, B) AS Y FROM T GROUP BY A, 2"}},
        Case{"each union branch groups by its own list",
             "SELECT A, NVL(:P, B) FROM T GROUP BY A, NVL(:P, B) UNION ALL SELECT NVL(:P, C), D FROM U GROUP BY NVL(:P, C), D",
             {"SELECT A, COALESCE(:P, B) FROM T GROUP BY A, 2 UNION ALL SELECT COALESCE(:P, C), D FROM U GROUP BY 1, D"}},
        Case{"group by term with a parameter is the column's position",
             "SELECT A, DECODE(:S, 1, M.E, NULL) E, SUM(Q) FROM M GROUP BY A, DECODE(:S, 1, M.E, NULL) HAVING SUM(Q) > 0",
             {"SELECT A, CASE WHEN :S = 1 THEN M.E ELSE NULL END E, SUM(Q) FROM M GROUP BY A, 2 HAVING SUM(Q) > 0"}},
        Case{"set role", "SET ROLE NOVRA_USER IDENTIFIED BY 9AB7QX", {"SELECT novra.set_role('NOVRA_USER', '9AB7QX')"}}),
    caseName);

// Arithmetic and concatenation rules. The dividend of each '/' is cast to numeric so integer
// operands divide exactly. In A/B/C both A and B are cast, because B is the left side of the
// second division. A '||' chain becomes one NULLIF(CONCAT(...), '') with non-literal operands
// passed through ora_to_char, and '' becomes NULL. Text that ends inside a literal is returned
// unchanged, and a parameter added or subtracted is cast to numeric. An OVER window belongs to its
// call, so the cast closes after it.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, PgTranslation,
    ::testing::Values(
        Case{"division is exact", "SELECT A / B, A/B/C, A * B / C FROM T",
             {"SELECT CAST(A AS numeric) / B, CAST(A AS numeric)/CAST(B AS numeric)/C, A * CAST(B AS numeric) / C FROM T"}},
        Case{"division of calls and groups", "SELECT SUM(X) / COUNT(Y), (A + B) / 2 FROM T",
             {"SELECT CAST(SUM(X) AS numeric) / COUNT(Y), CAST((A + B) AS numeric) / 2 FROM T"}},
        Case{"concat chain", "SELECT A || ' - ' || B FROM T",
             {"SELECT NULLIF(CONCAT(novra.ora_to_char(A), ' - ', novra.ora_to_char(B)), '') FROM T"}},
        Case{"concat of text functions and parameters",
             "SELECT '(' || TO_CHAR(E.C, '09') || ') - ' || SUBSTR(E.R, 1, 2) || :P FROM T",
             {"SELECT NULLIF(CONCAT('(', novra.ora_to_char(E.C, '09'), ') - ', NULLIF(SUBSTR(E.R, 1, 2), ''), novra.ora_to_char(:P)), '') FROM T"}},
        Case{"concat precedence", "SELECT A || B * C, A + B || C FROM T",
             {"SELECT NULLIF(CONCAT(novra.ora_to_char(A), novra.ora_to_char(B * C)), ''), "
              "NULLIF(CONCAT(novra.ora_to_char(A + B), novra.ora_to_char(C)), '') FROM T"}},
        Case{"concat with empty literal and null", "SELECT 'a' || '' || NULL FROM DUAL",
             {"SELECT NULLIF(CONCAT('a', NULL, NULL), '') FROM DUAL"}},
        Case{"unterminated input is never wrapped", "SELECT A || CASE WHEN B = 1 THEN 'x' || 'y",
             {"SELECT A || CASE WHEN B = 1 THEN 'x' || 'y"}},
        Case{"parameter added or subtracted is a number", "WHERE D BETWEEN TRUNC(SYSDATE) - :F AND :I + 1",
             {"WHERE D BETWEEN novra.ora_trunc(oracle.sysdate()) - CAST(:F AS numeric) AND CAST(:I AS numeric) + 1"}},
        Case{"analytic call and its window are one dividend", "SELECT SUM(P) OVER (PARTITION BY C) / SUM(Q) OVER () FROM T",
             {"SELECT CAST(SUM(P) OVER (PARTITION BY C) AS numeric) / SUM(Q) OVER () FROM T"}},
        Case{"order by is left to the server", "SELECT A FROM T ORDER BY A, B DESC", {"SELECT A FROM T ORDER BY A, B DESC"}}),
    caseName);

// A derived table gets OFFSET 0 only when a column filled by a scalar subquery in its select list
// is named more than once through the table's alias. In the first case D.W is named twice, and in
// the second W2 is reached through D.* and through "d . w2", matched across case and spaces. A
// single reference, another table's column of the same name, a subquery only in WHERE, a union and
// unqualified names all leave the text as it was. In the last case the unnamed table still gets
// its ora_subquery_1 alias.
INSTANTIATE_TEST_SUITE_P(
    DerivedTables, PgTranslation,
    ::testing::Values(
        Case{"scalar subquery named twice outside runs once per row",
             "SELECT D.W, D.W - D.P FROM (SELECT Q.*, (SELECT SUM(X.W) FROM X WHERE X.Q = Q.ID) W FROM Q) D WHERE D.W IS NOT NULL",
             {"SELECT D.W, D.W - D.P FROM (SELECT Q.*, (SELECT SUM(X.W) FROM X WHERE X.Q = Q.ID) W FROM Q OFFSET 0) D "
              "WHERE D.W IS NOT NULL"}},
        Case{"inside a call, with AS, and through the star",
             "SELECT D.*, d . w2 FROM (SELECT A, NVL((SELECT 1 FROM DUAL), 0) AS W2 FROM T) D",
             {"SELECT D.*, d . w2 FROM (SELECT A, COALESCE((SELECT 1 FROM DUAL), 0) AS W2 FROM T OFFSET 0) D"}},
        Case{"named once: merged as before", "SELECT D.W FROM (SELECT (SELECT 1 FROM DUAL) W, A FROM T) D WHERE D.A = 1",
             {"SELECT D.W FROM (SELECT (SELECT 1 FROM DUAL) W, A FROM T) D WHERE D.A = 1"}},
        Case{"another table's column of the same name", "SELECT D.W, E.W FROM (SELECT (SELECT 1 FROM DUAL) W FROM T) D, E",
             {"SELECT D.W, E.W FROM (SELECT (SELECT 1 FROM DUAL) W FROM T) D, E"}},
        Case{"subquery only in the table's WHERE", "SELECT D.A, D.A FROM (SELECT A FROM T WHERE A IN (SELECT B FROM U)) D",
             {"SELECT D.A, D.A FROM (SELECT A FROM T WHERE A IN (SELECT B FROM U)) D"}},
        Case{"a union is left alone",
             "SELECT D.W, D.W FROM (SELECT (SELECT 1 FROM DUAL) W FROM T UNION ALL SELECT 2 FROM U) D",
             {"SELECT D.W, D.W FROM (SELECT (SELECT 1 FROM DUAL) W FROM T UNION ALL SELECT 2 FROM U) D"}},
        Case{"unqualified names are not counted",
             "SELECT W, W FROM (SELECT (SELECT 1 FROM DUAL) W FROM T)",
             {"SELECT W, W FROM (SELECT (SELECT 1 FROM DUAL) W FROM T) ora_subquery_1"}}),
    caseName);

// An anonymous BEGIN ... END block is split into one statement per step. A procedure call with or
// without arguments becomes SELECT name(...), DELETE gains FROM, and NULL; yields nothing.
// Whitespace-only input yields an empty list.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PgTranslation,
    ::testing::Values(
        Case{"procedure without arguments", "BEGIN NOVRA.SET_NLS_PARAMETERS; END;", {"SELECT novra.set_nls_parameters()"}},
        Case{"package procedure with parameter", "BEGIN NOVRA.PKG_NOVRA.SET_EMPRESA(:empresa); END;",
             {"SELECT novra.pkg_novra__set_empresa(:empresa)"}},
        Case{"mixed block",
             "BEGIN  NOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;\n  local_proc;\n  NULL;\nEND;",
             {"SELECT novra_fis.pkg_inconsistencia_contabil__zera_inconsistencia()",
              "DELETE FROM pg_temp.inconsistencia_contabilizacao", "SELECT local_proc()"}},
        Case{"empty text", "  \n ", {}}),
    caseName);

// On a plant with novra.ora_day_start the stock age becomes a range on the
// date; anything else around it, or a plant without the function, keeps the age.
class PgDayAgeRange : public ::testing::TestWithParam<Case> {};

TEST_P(PgDayAgeRange, GivesThePostgresText)
{
    // This predicate answers true only for NOVRA.ORA_DAY_START, which turns on the date-range
    // rewrite; knownFunction would not.
    const PostgresTranslator tr([](const QString &name) { return name == QLatin1String("NOVRA.ORA_DAY_START"); });
    EXPECT_EQ(tr.translate(QString::fromUtf8(GetParam().oracle)), GetParam().translated) << GetParam().oracle;
}

// Shared opening of each bound in the expected text, joined to the following literals by
// string-literal concatenation. The rewrite swaps the bounds. BETWEEN :I AND :F becomes column >=
// day_start(FLOOR(:F)) AND column < day_start(CEIL(:I) - 1). For BETWEEN -1 AND 2.5, FLOOR takes
// 2.5 and CEIL takes -1. The later cases show that arithmetic on either side, a comment between
// the words, or a date other than SYSDATE leaves the plain age form.
#define NOVRA_TODAY "novra.ora_day_start(CAST(:#HOJE AS timestamp), "
INSTANTIATE_TEST_SUITE_P(
    StockAge, PgDayAgeRange,
    ::testing::Values(
        Case{"range on the column", "WHERE V.A = 1\n   AND (TRUNC(SYSDATE) - TRUNC(V.DATA_PRODUCAO)) BETWEEN :I AND :F\n ORDER BY 1",
             {"WHERE V.A = 1\n   AND (V.DATA_PRODUCAO >= " NOVRA_TODAY "FLOOR(CAST(:F AS numeric))) AND V.DATA_PRODUCAO < "
              NOVRA_TODAY "CEIL(CAST(:I AS numeric)) - 1))\n ORDER BY 1"}},
        Case{"numbers, lower case, inside parentheses", "WHERE (( trunc( sysdate ) - trunc(d) ) between -1 and 2.5)",
             {"WHERE ((d >= " NOVRA_TODAY "FLOOR(CAST(2.5 AS numeric))) AND d < " NOVRA_TODAY
              "CEIL(CAST(-1 AS numeric)) - 1)))"}},
        Case{"an operand of arithmetic stays",
             "WHERE 1 + (TRUNC(SYSDATE) - TRUNC(D)) BETWEEN :I AND :F",
             {"WHERE 1 + (novra.ora_trunc(oracle.sysdate()) - novra.ora_trunc(D)) BETWEEN :I AND :F"}},
        Case{"a bound with arithmetic stays", "WHERE (TRUNC(SYSDATE) - TRUNC(D)) BETWEEN :I AND :F + 1",
             {"WHERE (novra.ora_trunc(oracle.sysdate()) - novra.ora_trunc(D)) BETWEEN :I AND CAST(:F AS numeric) + 1"}},
        Case{"a comment inside stays", "WHERE (TRUNC(SYSDATE) - TRUNC(D)) BETWEEN /*X(I)*/ :I AND :F",
             {"WHERE (novra.ora_trunc(oracle.sysdate()) - novra.ora_trunc(D)) BETWEEN /*X(I)*/ :I AND :F"}},
        Case{"another date stays", "WHERE (TRUNC(:B) - TRUNC(D)) BETWEEN :I AND :F",
             {"WHERE (novra.ora_trunc(CAST(:B AS oracle.date)) - novra.ora_trunc(D)) BETWEEN :I AND :F"}}),
    caseName);
#undef NOVRA_TODAY

// A default-constructed translator is given no predicate. The same text keeps the age subtraction,
// with only TRUNC and SYSDATE mapped.
TEST(PgDayAgeRangeWithoutFunction, KeepsTheAge)
{
    EXPECT_EQ(PostgresTranslator().translate(QStringLiteral("WHERE (TRUNC(SYSDATE) - TRUNC(D)) BETWEEN :I AND :F")),
              QStringList{QStringLiteral("WHERE (novra.ora_trunc(oracle.sysdate()) - novra.ora_trunc(D)) BETWEEN :I AND :F")});
}

TEST(PgTranslatorLimits, AbsurdNestingAndControlFlowAreRefused)
{
    // 500 nested parentheses around a single number.
    const QString deep = QStringLiteral("SELECT ") + QString(500, QLatin1Char('(')) + QStringLiteral("1") +
                         QString(500, QLatin1Char(')')) + QStringLiteral(" FROM DUAL");
    // The translator must refuse input this deep with DatabaseError rather than return any text.
    EXPECT_THROW(PostgresTranslator().translate(deep), DatabaseError);
    // 300 nested NVL calls; call nesting is refused just as bare parentheses are.
    const QString deepCalls = QStringLiteral("SELECT ") + QStringLiteral("NVL(").repeated(300) + QStringLiteral("1") +
                              QStringLiteral(", 0)").repeated(300) + QStringLiteral(" FROM DUAL");
    EXPECT_THROW(PostgresTranslator().translate(deepCalls), DatabaseError);
    // A block with IF ... END IF is refused: blocks may hold only the simple steps shown in the
    // Blocks suite.
    EXPECT_THROW(PostgresTranslator().translate(QStringLiteral("BEGIN IF A THEN B; END IF; END;")), DatabaseError);
}

} // namespace
