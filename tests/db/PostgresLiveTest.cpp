// Translated statements run on a real PostgreSQL server with orafce: the
// compatibility rows against Oracle's known results, and every statement of
// the module parsed, typed and planned against the plant's tables.
#include "PgLive.h"
#include "platform/db/PostgresTranslator.h"
#include "platform/db/SqlTokenizer.h"
#include "reports/est024/Est024Sql.h"
#include "reports/est03/Est03Sql.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace novra::db;
using pglive::Connection;

namespace {

// Reads a whole file as UTF-8, and throws std::runtime_error naming the path when the file cannot
// be opened.
QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

// The plant's SQLite schema scripts as PostgreSQL: "SCHEMA.TABLE" names
// become schema.table and the Oracle types their PostgreSQL ones.
std::string plantSchema()
{
    // Only the files matching 0[0-8]*.sql are used, taken in name order, so the numbered scripts
    // run in sequence.
    const QDir dir(QStringLiteral(NOVRA_SOURCE_DIR "/plantdb/schema"));
    QString out;
    for (const QString &name : dir.entryList({QStringLiteral("0[0-8]*.sql")}, QDir::Files, QDir::Name)) {
        QString s = readFile(dir.filePath(name));
        // The scripts' own DUAL table and its row are cut from the text, so that only the plant's
        // other tables get created.
        s.remove(QRegularExpression(QStringLiteral("CREATE TABLE DUAL \\([^;]*;")));
        s.remove(QRegularExpression(QStringLiteral("INSERT INTO main\\.DUAL[^;]*;")));
        // A quoted "NOVRA_FIS.EMPRESA" becomes NOVRA_FIS.EMPRESA without quotes, which PostgreSQL
        // folds to the schema-qualified novra_fis.empresa.
        s.replace(QRegularExpression(QStringLiteral("\"(NOVRA[A-Z_]*)\\.([A-Z_0-9]+)\"")), QStringLiteral("\\1.\\2"));
        s.replace(QRegularExpression(QStringLiteral("\\bVARCHAR2\\(")), QStringLiteral("varchar("));
        // Word boundaries keep names such as NUMBER_LOTE intact, because the underscore counts as
        // part of the word.
        s.replace(QRegularExpression(QStringLiteral("\\bNUMBER\\b")), QStringLiteral("numeric"));
        s.replace(QRegularExpression(QStringLiteral("\\bDATE\\b")), QStringLiteral("oracle.date"));
        s.replace(QRegularExpression(QStringLiteral("\\bBLOB\\b")), QStringLiteral("bytea"));
        out += s + QLatin1Char('\n');
    }
    return out.toStdString();
}

// The oracle schema is searched before pg_catalog, so orafce's types and functions take
// precedence. The temporary tables live only as long as this connection, which is why the session
// rows belong to it alone.
const char *const kSession = R"(
SET search_path = oracle, pg_catalog, public;
CREATE TEMP TABLE novra_session (name varchar(200), n_value numeric, c_value varchar(4000));
CREATE TEMP TABLE clausula_in (chave numeric, numero numeric, data oracle.date, caracter varchar(4000));
CREATE TEMP TABLE inconsistencia_contabilizacao (codigo_empresa numeric, data oracle.date, chave varchar(100),
    especie varchar(30), documento varchar(60), descricao_erro varchar(4000));
)";

// One database per test suite: the plant's tables, the stand-ins of its
// functions, and the session tables of this connection.
class PgTranslationLive : public ::testing::Test {
protected:
    // With no server the suite leaves conn_ null and SetUp skips each test. The view is created
    // after the fixture script and the schema, because it reads novra_fis.empresa and calls
    // novra.permissao_empresa.
    static void SetUpTestSuite()
    {
        if (!pglive::serverGiven())
            return;
        db_ = std::make_unique<pglive::ScratchDatabase>();
        conn_ = std::make_unique<Connection>(db_->name());
        conn_->exec(readFile(QStringLiteral(NOVRA_SOURCE_DIR "/tests/db/pg_translation_fixture.sql")).toStdString());
        conn_->exec(plantSchema());
        conn_->exec("CREATE VIEW novra.empresas_permitidas AS SELECT codigo_empresa, razao_social FROM novra_fis.empresa"
                    " WHERE novra.permissao_empresa(codigo_empresa) = 1");
        conn_->exec(kSession);
    }
    static void TearDownTestSuite()
    {
        // The connection closes before the ScratchDatabase destructor drops the database it was
        // using.
        conn_.reset();
        db_.reset();
    }
    void SetUp() override
    {
        if (!pglive::serverGiven())
            GTEST_SKIP() << "NOVRA_PG_HOST is not set: no PostgreSQL server for this test";
        // Reached only when a server is given. If SetUpTestSuite threw, conn_ is still null and
        // each test fails here.
        ASSERT_NE(conn_, nullptr) << "the test database was not created";
    }

    static QStringList translate(const QString &oracle)
    {
        // A fresh translator is built for each call, given a predicate that is true for the name
        // NOVRA.PKG_NOVRA__GET_EMPRESA alone.
        return PostgresTranslator([](const QString &name) {
                   return name == QLatin1String("NOVRA.PKG_NOVRA__GET_EMPRESA");
               }).translate(oracle);
    }

    // Runs every translated statement; the rows of the last one.
    static std::vector<pglive::Row> run(const QString &oracle)
    {
        // A block can translate into several statements. They run in order on the one connection,
        // and each result replaces the last, so only the final one's rows are returned.
        std::vector<pglive::Row> rows;
        for (const QString &s : translate(oracle))
            rows = conn_->query(s.toStdString());
        return rows;
    }

    // Each parameter occurrence becomes its own $n, so that PostgreSQL
    // types each one where it stands; "::" is one colon.
    static std::string positional(const QString &sql, int &count)
    {
        // Numbering follows occurrences, not names: ":P ... :P" becomes "$1 ... $2", so each place
        // can get its own type.
        QString out;
        count = 0;
        for (const Token &t : tokenizeSql(sql)) {
            if (t.kind == TokenKind::Param)
                out += QStringLiteral("$%1").arg(++count);
            else if (t.kind == TokenKind::DoubleColon)
                out += QLatin1Char(':');
            else
                out += t.text;
        }
        return out.toStdString();
    }

    // Prepares and plans a translated statement; the server's error, or
    // empty when it plans.
    static std::string plans(const QString &sql)
    {
        // DEALLOCATE ALL frees the name s. PREPARE makes the server type every parameter, and
        // EXPLAIN EXECUTE with one NULL per parameter (for example s(NULL, NULL) when n is 2)
        // makes it plan. On failure the result is the server's message followed by the text that
        // was sent.
        int n = 0;
        const std::string text = positional(sql, n);
        try {
            conn_->exec("DEALLOCATE ALL");
            conn_->exec("PREPARE s AS " + text);
            std::string nulls;
            for (int i = 0; i < n; ++i)
                nulls += (i ? ", NULL" : "NULL");
            conn_->exec("EXPLAIN EXECUTE s" + (n ? "(" + nulls + ")" : std::string()));
            return {};
        } catch (const std::exception &e) {
            return e.what() + std::string("\n") + text;
        }
    }

    // Shared by every test of the suite; both stay null when no server is named.
    static std::unique_ptr<pglive::ScratchDatabase> db_;
    static std::unique_ptr<Connection> conn_;
};

std::unique_ptr<pglive::ScratchDatabase> PgTranslationLive::db_;
std::unique_ptr<Connection> PgTranslationLive::conn_;

struct Row {
    const char *oracle;
    // expected is compared as a number when both texts parse fully as numbers, so "3.5" also
    // matches a longer form such as "3.5000".
    const char *expected;   // nullptr: SQL NULL; numbers compare as numbers
};

// Oracle's results for the forms whose PostgreSQL meaning differs.
TEST_F(PgTranslationLive, CompatibilityRowsGiveOraclesResults)
{
    const Row rows[] = {
        {"SELECT 'a' || NULL FROM DUAL", "a"},
        {"SELECT NULL || NULL FROM DUAL", nullptr},
        {"SELECT 'a' || '' || 'b' FROM DUAL", "ab"},
        {"SELECT '' || '' FROM DUAL", nullptr},
        {"SELECT 'n' || 12 FROM DUAL", "n12"},
        {"SELECT CASE WHEN '' IS NULL THEN 1 ELSE 0 END FROM DUAL", "1"},
        {"SELECT 7 / 2 FROM DUAL", "3.5"},
        {"SELECT CASE WHEN ABS(1 / 3 * 3 - 1) < 1E-18 THEN 1 ELSE 0 END FROM DUAL", "1"},
        {"SELECT SUM(N) / COUNT(N) FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL)", "1.5"},
        {"SELECT SUBSTR('abcdef', 0, 2) FROM DUAL", "ab"},
        {"SELECT NVL(TRIM(NULL || ' ' || NULL), 'none') FROM DUAL", "none"},
        {"SELECT NVL(SUBSTR('abc', 5), 'none') FROM DUAL", "none"},
        {"SELECT NVL(REPLACE('aa', 'a'), 'none') FROM DUAL", "none"},
        {"SELECT COUNT(*) FROM DUAL WHERE 'Abc' LIKE 'a%'", "0"},
        {"SELECT COUNT(*) FROM DUAL WHERE 'Abc' LIKE 'A%'", "1"},
        {"SELECT DECODE(NULL, NULL, 'null', 'other') FROM DUAL", "null"},
        {"SELECT DECODE(1.0, 1, 'one', 'other') FROM DUAL", "one"},
        {"SELECT DECODE(2, 1, 1.5, 2, 2) FROM DUAL", "2"},
        {"SELECT DECODE(5, 1, 'a') FROM DUAL", nullptr},
        {"SELECT DECODE(3, 0, 'Sem Pallet', 3) FROM DUAL", "3"},
        {"SELECT NVL(NULL, 3) FROM DUAL", "3"},
        {"SELECT NVL('', 'x') FROM DUAL", "x"},
        {"SELECT COUNT(*) FROM (SELECT 1 N FROM DUAL UNION ALL SELECT 2 FROM DUAL MINUS SELECT 2 FROM DUAL)", "1"},
        {"SELECT SYSDATE - (SYSDATE - 1) FROM DUAL", "1"},
        {"SELECT TRUNC(SYSDATE) - TRUNC(SYSDATE - 3) FROM DUAL", "3"},
        {"SELECT TRUNC(SYSDATE) - TRUNC(SYSDATE) + 1 FROM DUAL", "1"},
        {"SELECT TRUNC(7.9) FROM DUAL", "7"},
        {"SELECT TO_NUMBER(TO_CHAR(42)) + 1 FROM DUAL", "43"},
        {"SELECT USER FROM DUAL", "POSTGRES"},
        {"select NOVRA.PKG_NOVRA.Get_Empresa EMPRESA from dual", nullptr},
    };
    // A statement that fails to run records a failure, with its translation, and the loop moves on
    // to the next row.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.oracle);
        std::vector<pglive::Row> got;
        try {
            got = run(QString::fromUtf8(r.oracle));
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what() << translate(QString::fromUtf8(r.oracle)).join(QStringLiteral("; ")).toStdString();
            continue;
        }
        // Each compatibility statement must give exactly one row with one column.
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(got[0].size(), 1u);
        const std::optional<std::string> &v = got[0][0];
        if (!r.expected) {
            // When SQL NULL is expected, the cell must be nullopt.
            EXPECT_FALSE(v.has_value()) << *v;
            continue;
        }
        ASSERT_TRUE(v.has_value());
        char *endE = nullptr, *endV = nullptr;
        const double e = std::strtod(r.expected, &endE), x = std::strtod(v->c_str(), &endV);
        // strtod must consume both texts whole. An empty cell is excluded because strtod would
        // read it as 0. "POSTGRES", for instance, falls through to a text comparison.
        if (*endE == '\0' && *endV == '\0' && !v->empty())
            EXPECT_NEAR(x, e, 1e-12) << *v;
        else
            EXPECT_EQ(*v, r.expected);
    }
}

// The module's blocks and session statements: a block runs its statements in
// order, DELETE without FROM deletes, and the session rows are this
// connection's own.
TEST_F(PgTranslationLive, BlocksAndSessionStatementsRun)
{
    run(QStringLiteral("BEGIN NOVRA.SET_NLS_PARAMETERS; END;"));
    // The company set inside a block must be the one Get_Empresa reads back in the next statement.
    run(QStringLiteral("BEGIN NOVRA.PKG_NOVRA.SET_EMPRESA(7); END;"));
    auto rows = run(QStringLiteral("select NOVRA.PKG_NOVRA.Get_Empresa EMPRESA from dual"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].value_or("null"), "7");

    run(QStringLiteral("INSERT INTO NOVRA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( 9 , 1 )"));
    run(QStringLiteral("INSERT INTO NOVRA.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( 8 , 'x' )"));
    // DELETE without FROM removes the CHAVE 9 row, so only the row with CHAVE 8 remains.
    run(QStringLiteral("DELETE NOVRA.CLAUSULA_IN WHERE CHAVE = 9"));
    rows = run(QStringLiteral("SELECT CHAVE FROM NOVRA.CLAUSULA_IN"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].value_or("null"), "8");

    run(QStringLiteral("INSERT INTO NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DESCRICAO_ERRO) VALUES (1, 'e')"));
    // The block's procedure call and its DELETE both run, so the select that follows finds no
    // rows.
    run(QStringLiteral("BEGIN  NOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    EXPECT_TRUE(run(QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao from novra_fis.inconsistencia_contabilizacao i"))
                    .empty());
    try {
        // The raised error must reach the client as ORA-20001 followed by its message.
        run(QStringLiteral("BEGIN RAISE_APPLICATION_ERROR(-20001, 'Falhou'); END;"));
        ADD_FAILURE() << "no error raised";
    } catch (const std::exception &e) {
        EXPECT_NE(std::string(e.what()).find("ORA-20001: Falhou"), std::string::npos) << e.what();
    }
}

// A text parameter compared with numbers and dates gets its type from the
// place where it stands, as Oracle converts it there.
TEST_F(PgTranslationLive, UntypedParametersResolveWhereTheyStand)
{
    // Each statement has parameters whose type can only come from where they stand. Every one must
    // translate into a single statement that plans.
    const char *const statements[] = {
        "SELECT DECODE(:P, 1, 'a', 0) FROM DUAL",
        "SELECT 1 FROM DUAL WHERE TRUNC(:D) + 0.99999 >= SYSDATE",
        "SELECT :P P FROM DUAL WHERE 1 = :P",
        "SELECT 1 FROM NOVRA.V_POSICAO_ETIQUETA V WHERE V.CODIGO_PRODUTO = DECODE(:P,0,V.CODIGO_PRODUTO,:P)",
        "SELECT 1 FROM NOVRA.V_POSICAO_ETIQUETA V WHERE (TRUNC(SYSDATE) - TRUNC(V.DATA_PRODUCAO)) BETWEEN :I AND :F",
        "SELECT TO_CHAR(:P) || :Q FROM DUAL",
    };
    for (const char *s : statements) {
        const QStringList pg = translate(QString::fromUtf8(s));
        ASSERT_EQ(pg.size(), 1);
        EXPECT_EQ(plans(pg[0]), "") << s;
    }
    // Days between dates are numbers, never intervals.
    int n = 0;
    conn_->exec("DEALLOCATE ALL");
    // The BETWEEN bounds are compared with a difference of two dates. Their inferred types must be
    // numbers, and either numeric or double precision passes.
    conn_->exec("PREPARE s AS " + positional(translate(QString::fromUtf8(statements[4]))[0], n));
    const auto types = conn_->query("SELECT parameter_types::text FROM pg_prepared_statements WHERE name = 's'");
    ASSERT_EQ(types.size(), 1u);
    const std::string t = types[0][0].value_or("");
    EXPECT_EQ(t.find("interval"), std::string::npos) << t;
    EXPECT_TRUE(t == "{numeric,numeric}" || t == "{\"double precision\",\"double precision\"}") << t;
}

// Values bound as text of unknown type, one $n per occurrence, give what
// Oracle gives for a bound text converted where it stands.
TEST_F(PgTranslationLive, TextParametersGiveOraclesResults)
{
    struct Bound {
        const char *oracle;
        std::map<QString, std::string> values;
        std::vector<std::string> expected;   // first column of each row
    };
    // Two text codes, '123' and '0456'. P = "0" makes DECODE return V.C, so both rows count; P =
    // "0456" matches one.
    const char *const codes = "(SELECT '123' C FROM DUAL UNION ALL SELECT '0456' FROM DUAL) V";
    const Bound cases[] = {
        {"SELECT COUNT(*) FROM %1 WHERE V.C = DECODE(:P, 0, V.C, :P)", {{"P", "0"}}, {"2"}},
        {"SELECT COUNT(*) FROM %1 WHERE V.C = DECODE(:P, 0, V.C, :P)", {{"P", "0456"}}, {"1"}},
        {"SELECT :P P FROM DUAL WHERE 1 = :P", {{"P", "1"}}, {"1"}},
        {"SELECT COUNT(*) FROM DUAL WHERE TRUNC(:D) + 0.99999 > TO_DATE('2026-03-05 23:59', 'YYYY-MM-DD HH24:MI')",
         {{"D", "2026-03-05"}}, {"1"}},
        {"SELECT TRUNC(:D) - TRUNC(:D) + :N FROM DUAL", {{"D", "2026-03-05 10:00:00"}, {"N", "2"}}, {"2"}},
        {"SELECT 'x' || :P || NULL FROM DUAL", {{"P", "y"}}, {"xy"}},
    };
    for (const Bound &c : cases) {
        QString oracle = QString::fromUtf8(c.oracle);
        oracle.replace(QStringLiteral("%1"), QString::fromUtf8(codes));
        SCOPED_TRACE(oracle.toStdString());
        const QStringList pg = translate(oracle);
        ASSERT_EQ(pg.size(), 1);
        QString sql;
        std::vector<std::optional<std::string>> params;
        for (const Token &t : tokenizeSql(pg[0])) {
            if (t.kind == TokenKind::Param) {
                // A parameter token's text starts with the colon, so mid(1) is the key. A name
                // missing from values makes at() throw. Each occurrence gets its own $n, bound to
                // the same value.
                params.push_back(c.values.at(t.text.mid(1)));
                sql += QStringLiteral("$%1").arg(params.size());
            } else {
                sql += t.kind == TokenKind::DoubleColon ? QStringLiteral(":") : t.text;
            }
        }
        std::vector<pglive::Row> rows;
        try {
            rows = conn_->query(sql.toStdString(), params);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what() << sql.toStdString();
            continue;
        }
        std::vector<std::string> first;
        // Only the first column of each row is compared, with NULL written as the text "NULL".
        for (const pglive::Row &r : rows)
            first.push_back(r.at(0).value_or("NULL"));
        EXPECT_EQ(first, c.expected) << sql.toStdString();
    }
}

// Every EST03 query with its segments on (one ordering) and off, and the
// EST024 statements, translated, typed and planned on the plant's tables.
TEST_F(PgTranslationLive, ModuleStatementsPlan)
{
    using namespace novra::est03;
    for (const TemplateInfo &t : templates()) {
        const QStringList segments = segmentNames(templateText(t.name));
        QStringList on;
        bool order = false;
        // Every segment is switched on except the P_ORDER ones, of which only the first is kept,
        // giving one ordering.
        for (const QString &s : segments) {
            if (s.startsWith(QLatin1String("P_ORDER"))) {
                if (order)
                    continue;
                order = true;
            }
            on << s;
        }
        // Each template must translate into a single statement and plan both with that set of
        // segments and with none.
        for (const QStringList &variant : {on, QStringList{}}) {
            const QStringList pg = translate(printable(t.name, variant));
            ASSERT_EQ(pg.size(), 1) << t.name.toStdString();
            EXPECT_EQ(plans(pg[0]), "") << t.name.toStdString() << " segments " << variant.join(',').toStdString();
        }
    }
    // The EST024 statements are fetched by name and must each translate into one statement that
    // plans.
    for (const char *name : {"Q_Relatorio", "Q_Resumo", "Q_RecepcaoCompra", "Q_ResumoRecepcaoCompra", "Q_Linha"}) {
        const QStringList pg = translate(novra::est024::statement(QString::fromLatin1(name)));
        ASSERT_EQ(pg.size(), 1) << name;
        EXPECT_EQ(plans(pg[0]), "") << name;
    }
}

// The statements of the session hand-over, the data module, the lookups and
// the error dialog.
TEST_F(PgTranslationLive, ServiceStatementsPlan)
{
    const char *const statements[] = {
        "select * from novra.novra_session where name like '*BDE*%' order by n_value",
        "delete novra.novra_session where name like '*BDE*%'",
        "select RAZAO_SOCIAL NOME from NOVRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
        "SELECT LOGOTIPO FROM NOVRA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = NOVRA.PKG_NOVRA.GET_EMPRESA",
        "select user \"USER\" from dual",
        "SELECT NOME FROM NOVRA_MAT.ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = :1",
        "SELECT GERAR_ESTOQUE_ABATE FROM NOVRA.CONFIG_NOVRA",
        "SELECT SYSDATE \"Data\" FROM DUAL",
        "DELETE NOVRA.CLAUSULA_IN WHERE CHAVE = :Chave",
        "INSERT INTO NOVRA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )",
        "INSERT INTO NOVRA.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )",
        "INSERT INTO NOVRA.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )",
        "select novra.pkg_erro.mensagem_erro(:1) mensagem from dual",
        "select imprime_lote_abate_testeira\n  from novra_pcp.parametros\n where codigo_empresa = :codigo_empresa",
        "select codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" from novra.empresas_permitidas",
        // A lookup's statement wrapped for its search and sort (by field names as the dataset gives them).
        "SELECT * FROM (\nselect e.busca \"Código\", e.descricao \"Descrição\", e.ATIVO\n  from novra_mat.camara c\n"
        " inner join novra_mat.endereco_almoxarifado e on e.id_camara = c.id_camara\n"
        " where (:codigo_almoxarifado = 0 or e.codigo_almoxarifado = :codigo_almoxarifado)\n"
        "   and (:codigo_camara = 0 or c.codigo_camara = :codigo_camara)\n order by e.descricao\n)\n"
        "/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA\n/* Clausula ORDER BY */\nORDER BY \"ATIVO\"",
        "SELECT T.*  FROM (\nselect lo.numero_lote \"Número Lote\", lo.data \"Data Abate\", lo.sequencia \"Sequência\"\n"
        "  from novra_pec.lote_abate lo\n inner join novra_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = lo.id_ordem_compra_gado\n"
        " where oc.codigo_empresa = :codigo_empresa\n order by lo.data desc\n) T \n/* Clausula WHERE */\n/* Clausula ORDER BY */",
        "select 0 \"Id\", '  <Todos>' \"Ordem venda\", ' ' \"Número ref.\" from dual\nunion all\n"
        "select -1, ' <Sem Contrato>', ' ' from dual\nunion all\n"
        "select ov.id_ordem_venda, substr(ov.descricao, 1, 55), ov.numero_referencia_cliente\n  from novra_ven.ordem_venda ov\n"
        " where (:codigo_empresa = 0 or ov.codigo_empresa = :codigo_empresa)",
        "select '0' \"Código Produto\", '<Todos>' \"Descrição\" from dual\nunion all\nselect p.codigo_produto, p.descricao\n"
        "  from novra_ven.produto p\n inner join novra_ven.linha l on l.sequencial_linha = p.sequencial_linha\n"
        " where (:codigo_linha = 0 or l.codigo_linha = :codigo_linha)\n"
        "   and (:id_tipo_conservacao = 0 or p.id_tipo_conservacao = :id_tipo_conservacao)",
        "select t.\"Código\", t.\"Descrição\" from (\nselect a.codigo_almoxarifado \"Código\", a.nome \"Descrição\", a.ativo\n"
        "  from novra_mat.almoxarifado a\n where (:codigo_empresa = 0 or a.codigo_empresa = :codigo_empresa)\n"
        " order by a.codigo_almoxarifado\n) t where t.\"Código\" = :codigo_almoxarifado",
        "select almoxarifado_padrao from novra_ven.parametros\n where codigo_empresa = :codigo_empresa",
        "select count(*) from novra_mat.camara\n where codigo_camara = :codigo_camara\n"
        "   and ((posicao_camara is not null and tamanho_camara is not null)\n     or (posicao_rua is not null and tamanho_rua is not null))",
        "SELECT SEQUENCIAL_PRODUTO\n  FROM NOVRA_VEN.PRODUTO_MIX_ITEM\n WHERE (ID_PRODUTO_MIX = :ID_PRODUTO_MIX OR :ID_PRODUTO_MIX = 0)",
        "select 1 existe\n  from novra_pcp.lote_entrada l\n  join novra_mat.almoxarifado a on a.codigo_almoxarifado = l.codigo_almoxarifado\n"
        " where nvl(l.expedido,0) + nvl(l.cancelado,0) > 0\n   and l.data_movimentacao_saida is null\n"
        "   and l.data_producao >= sysdate - 100\n"
        "   and (a.codigo_almoxarifado = :codigo_almoxarifado or :codigo_almoxarifado = 0)\n"
        " order by nvl(l.expedido,0) + nvl(l.cancelado,0), l.data_movimentacao_saida",
        "select '0' \"Código\", ' <Todas>' \"Linha\" from dual\nunion all\nselect to_char(codigo_linha), descricao from novra_ven.linha",
        "select 0 \"Código\", '  <Todas>' \"Câmara\", 0 \"Número Câmara\" from dual\nunion all\n"
        "select -1, ' <Sem Câmara>', 0 from dual\nunion all\n"
        "select codigo_camara, descricao || ' - ' || codigo_camara, numero_camara from novra_mat.camara",
    };
    // Each statement must translate into exactly one statement and plan against the plant's tables
    // and the session tables.
    for (const char *s : statements) {
        const QStringList pg = translate(QString::fromUtf8(s));
        ASSERT_EQ(pg.size(), 1) << s;
        EXPECT_EQ(plans(pg[0]), "") << s;
    }
}

} // namespace
