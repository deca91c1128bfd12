// The NOVRA packages on a small plant fixture: error wording, role check,
// accounting inconsistencies, company permissions, login and the PCP helpers.
#include "PlantDbTestSupport.h"
#include "plantdb/oracle/SessionState.h"
#include "plantdb/packages/PackageTables.h"
#include "plantdb/packages/RolePassword.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using plantdb_test::exec;
using plantdb_test::value;

namespace {

// Just the tables these functions read.
class Plant : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before the script below, which inserts into "NOVRA.USUARIO" and
        // "NOVRA.USUARIO_EMPRESA" without creating them; those tables have to exist by then or
        // exec fails the test.
        novra::plantdb::createPackageTables(db);
        // The fixture data drives the expectations below. Company 1 has a mask, company 2 a NULL
        // mask, and company 3 no parameters row at all. Order 11 has no customer reference. ANA is
        // linked to companies 1 and 3, and BETO to company 2.
        exec(db, R"SQL(
CREATE TABLE "NOVRA.CONFIG_NOVRA" (ID_CONFIG_NOVRA INTEGER PRIMARY KEY);
CREATE TABLE "NOVRA_FIS.EMPRESA" (CODIGO_EMPRESA INTEGER PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(100));
INSERT INTO "NOVRA_FIS.EMPRESA" VALUES (1, 'Frigorífico Um'), (2, 'Frigorífico Dois'), (3, 'Frigorífico Três');
CREATE TABLE "NOVRA_PCP.PARAMETROS" (CODIGO_EMPRESA INTEGER PRIMARY KEY, MASCARA_RASTREABILIDADE VARCHAR2(40));
INSERT INTO "NOVRA_PCP.PARAMETROS" VALUES (1, '999.999.9999'), (2, NULL);
CREATE TABLE "NOVRA_VEN.ORDEM_VENDA" (ID_ORDEM_VENDA INTEGER PRIMARY KEY, NUMERO_REFERENCIA_CLIENTE VARCHAR2(30));
INSERT INTO "NOVRA_VEN.ORDEM_VENDA" VALUES (10, 'PO-4471'), (11, NULL);
INSERT INTO "NOVRA.USUARIO" VALUES ('ANA', 'Ana'), ('BETO', 'Beto');
INSERT INTO "NOVRA.USUARIO_EMPRESA" VALUES ('ANA', 1), ('ANA', 3), ('BETO', 2);
)SQL");
        // The plant's tables exist now: the per-user view appears.
        novra::plantdb::prepareConnection(db);
    }
    // MemoryDb converts to sqlite3*, so it goes straight to exec, value and the package functions;
    // each test gets a fresh private database that is closed with the fixture.
    plantdb_test::MemoryDb db;
};

} // namespace

// Each case pairs a raw SQLite or Oracle message with the start of the Portuguese wording it
// should get; only that prefix is compared, and the raw message must also still appear somewhere
// in the result.
TEST(MensagemErro, RewordsKnownMessagesAndKeepsTheOriginal)
{
    plantdb_test::MemoryDb db;
    const struct {
        const char *message;
        const char *wordingStart;
    } cases[] = {
        {"UNIQUE constraint failed: NOVRA_VEN.PRODUTO.CODIGO_PRODUTO",
         "Registro duplicado: já existe um registro com o mesmo valor em NOVRA_VEN.PRODUTO.CODIGO_PRODUTO."},
        {"NOT NULL constraint failed: NOVRA_MAT.CAMARA.DESCRICAO",
         "Campo obrigatório não informado: NOVRA_MAT.CAMARA.DESCRICAO."},
        {"FOREIGN KEY constraint failed", "Operação não permitida: o registro relacionado não existe"},
        {"no such table: NOVRA_VEN.PRODUTOX", "Tabela ou visão inexistente: NOVRA_VEN.PRODUTOX."},
        {"no such column: V.PESOX", "Coluna inexistente: V.PESOX."},
        {"near \"FORM\": syntax error", "Erro de sintaxe no comando SQL, próximo de \"FORM\"."},
        {"database is locked", "O banco de dados está bloqueado por outra operação."},
        {"disk I/O error", "Erro de leitura ou gravação no disco"},
        {"attempt to write a readonly database", "O banco de dados está aberto somente para leitura"},
        {"interrupted", "A operação foi interrompida"},
        {"ORA-00001: unique constraint (NOVRA.PK_PRODUTO) violated",
         "Registro duplicado: já existe um registro com a mesma chave (restrição NOVRA.PK_PRODUTO)."},
        {"ORA-01400: cannot insert NULL into (\"NOVRA\".\"T\".\"C\")",
         "Campo obrigatório não informado: \"NOVRA\".\"T\".\"C\"."},
        {"ORA-02291: integrity constraint (NOVRA.FK_X) violated - parent key not found",
         "O registro relacionado não existe (restrição NOVRA.FK_X)."},
        {"ORA-02292: integrity constraint (NOVRA.FK_X) violated - child record found",
         "O registro não pode ser excluído ou alterado porque há registros que dependem dele (restrição NOVRA.FK_X)."},
        {"ORA-00942: table or view does not exist", "Tabela ou visão inexistente"},
        {"ORA-01017: invalid username/password; logon denied", "Usuário ou senha inválidos"},
        {"ORA-03113: end-of-file on communication channel", "A conexão com o banco de dados foi perdida"},
        {"ORA-03114: not connected to ORACLE", "A conexão com o banco de dados foi perdida"},
    };
    // Single quotes are doubled so the message can sit inside an SQL string literal; one stray
    // apostrophe would end the literal early and turn the query into a syntax error.
    for (const auto &c : cases) {
        const std::string msg = c.message;
        std::string quoted;
        for (char ch : msg)
            quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        const std::string got = value(db, "SELECT NOVRA__PKG_ERRO__MENSAGEM_ERRO('" + quoted + "')");
        // value wraps text results in single quotes, so at least two characters are needed before
        // they are stripped.
        ASSERT_GE(got.size(), 2u) << msg;
        const std::string text = got.substr(1, got.size() - 2);
        // rfind(prefix, 0) can only match at position 0, so comparing the result with 0 is a
        // starts-with test.
        EXPECT_EQ(text.rfind(c.wordingStart, 0), 0u) << msg << " -> " << text;
        EXPECT_NE(text.find(msg), std::string::npos) << "the original stays recognisable: " << text;
    }
}

TEST(MensagemErro, PassesUnknownMessagesAndShowsApplicationTexts)
{
    plantdb_test::MemoryDb db;
    // An unknown message comes back unchanged and a NULL message stays NULL.
    EXPECT_EQ(value(db, "SELECT NOVRA__PKG_ERRO__MENSAGEM_ERRO('Falha desconhecida 42')"), "'Falha desconhecida 42'");
    EXPECT_EQ(value(db, "SELECT NOVRA__PKG_ERRO__MENSAGEM_ERRO(NULL)"), "NULL");
    // For an ORA-20015 application error, the code prefix and the ORA-06512 line after the newline
    // are both dropped, leaving just the application's own sentence.
    EXPECT_EQ(value(db, "SELECT NOVRA__PKG_ERRO__MENSAGEM_ERRO('ORA-20015: Produto sem preço cadastrado.' || "
                        "char(10) || 'ORA-06512: at \"NOVRA.PKG_X\", line 12')"),
              "'Produto sem preço cadastrado.'");
}

TEST_F(Plant, RolePasswordIsCheckedAgainstTheStoredHash)
{
    novra::plantdb::setRolePassword(db, QStringLiteral("NOVRA_USER"), QStringLiteral("K3Y9PLANT0A"), 1000);
    // Only a salted hash is stored.
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM \"NOVRA.DB_ROLE\" WHERE SALT LIKE '%K3Y9PLANT0A%' OR HASH LIKE "
                        "'%K3Y9PLANT0A%'"),
              "0");
    // 64 characters is the length of a 32-byte value written in hex.
    EXPECT_EQ(value(db, "SELECT LENGTH(HASH) FROM \"NOVRA.DB_ROLE\" WHERE ROLE = 'NOVRA_USER'"), "64");

    // A wrong password and a missing one give the same ORA-01979 text; value reports statement
    // errors as "ERROR: " followed by the message.
    EXPECT_EQ(value(db, "SELECT NOVRA__SET_ROLE('NOVRA_USER', 'wrong')"),
              "ERROR: ORA-01979: senha ausente ou inválida para a função 'NOVRA_USER'");
    EXPECT_EQ(value(db, "SELECT NOVRA__SET_ROLE('NOVRA_USER', NULL)"),
              "ERROR: ORA-01979: senha ausente ou inválida para a função 'NOVRA_USER'");
    // The failed attempts leave the session with no enabled role.
    EXPECT_TRUE(novra::plantdb::sessionState(db)->enabledRoles.isEmpty());
    // An unknown role gets a different code, ORA-01919.
    EXPECT_EQ(value(db, "SELECT NOVRA__SET_ROLE('OUTRA', 'x')"), "ERROR: ORA-01919: a função 'OUTRA' não existe");

    // The role name is matched without regard to case, and on success the function returns NULL.
    // The role is then recorded in its stored upper-case form.
    EXPECT_EQ(value(db, "SELECT NOVRA__SET_ROLE('novra_user', 'K3Y9PLANT0A')"), "NULL");
    EXPECT_EQ(novra::plantdb::sessionState(db)->enabledRoles, QStringList{QStringLiteral("NOVRA_USER")});

    // Salts differ, so two stores of one password give two hashes.
    const std::string first = value(db, "SELECT HASH FROM \"NOVRA.DB_ROLE\"");
    // value reads only the first row, so this check depends on the table still holding a single
    // row for the role after the second store.
    novra::plantdb::setRolePassword(db, QStringLiteral("NOVRA_USER"), QStringLiteral("K3Y9PLANT0A"), 1000);
    EXPECT_NE(value(db, "SELECT HASH FROM \"NOVRA.DB_ROLE\""), first);
}

TEST(RolePassword, Pbkdf2MatchesTheStandardVector)
{
    // RFC 7914 section 11 test vector for PBKDF2-HMAC-SHA256.
    const QByteArray key = novra::plantdb::pbkdf2Sha256("passwd", "salt", 1, 64);
    EXPECT_EQ(key.toHex().toStdString(),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

TEST_F(Plant, InconsistenciesAreCollectedStoredAndCleared)
{
    // The arguments map in order to CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO and
    // DESCRICAO_ERRO, as the concatenation below reads them back.
    exec(db, "SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__ADICIONA(1, 46000.5, 'K1', 'NF', '123', 'Conta não "
             "encontrada')");
    exec(db, "SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__ADICIONA(2, NULL, 'K2', 'DUP', NULL, 'Sem histórico')");
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM \"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\""), "0")
        << "collected, not yet stored";
    exec(db, "SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
    // ORDER BY CHAVE LIMIT 1 picks the K1 row. Its date keeps the fraction, 46000.5, so the day
    // count is not truncated on the way in.
    EXPECT_EQ(value(db, "SELECT ORA_CONCAT(CODIGO_EMPRESA, '|', DATA, '|', CHAVE, '|', ESPECIE, '|', DOCUMENTO, '|', "
                        "DESCRICAO_ERRO) FROM \"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\" ORDER BY CHAVE LIMIT 1"),
              "'1|46000.5|K1|NF|123|Conta não encontrada'");
    EXPECT_EQ(value(db, "SELECT DOCUMENTO IS NULL FROM \"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\" WHERE CHAVE = 'K2'"),
              "1");
    // The clearing block: reset the collection, delete the rows.
    exec(db, "SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA()");
    exec(db, "DELETE FROM \"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\"");
    // Storing again after ZERA_INCONSISTENCIA writes nothing. Had the collection survived, K1 and
    // K2 would come back and the count would be 2.
    exec(db, "SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA()");
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM \"NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO\""), "0");
}

TEST_F(Plant, LoginSetsTheUserAndPermissionsFollowIt)
{
    // With no user logged in, the permission check answers 0.
    EXPECT_EQ(value(db, "SELECT NOVRA__PERMISSAO_EMPRESA(1)"), "0") << "nobody logged in";
    EXPECT_THROW(novra::plantdb::login(db, QStringLiteral("carla")), std::runtime_error);
    // A rejected login leaves USER() as NULL rather than set to the rejected name.
    EXPECT_EQ(value(db, "SELECT USER()"), "NULL");

    // The name is trimmed and upper-cased before the lookup: " ana " becomes 'ANA'.
    novra::plantdb::login(db, QStringLiteral(" ana "));
    EXPECT_EQ(value(db, "SELECT USER() FROM DUAL"), "'ANA'");
    // ANA has companies 1 and 3. Company 2 belongs to BETO and company 4 does not exist, so both
    // answer 0.
    const std::pair<int, const char *> ana[] = {{1, "1"}, {2, "0"}, {3, "1"}, {4, "0"}};
    for (const auto &[empresa, want] : ana)
        EXPECT_EQ(value(db, "SELECT NOVRA__PERMISSAO_EMPRESA(" + std::to_string(empresa) + ")"), want) << empresa;
    // The sub-select's ORDER BY fixes the order in which GROUP_CONCAT sees the rows, so the result
    // reads '1,3' and not '3,1'.
    EXPECT_EQ(value(db, "SELECT GROUP_CONCAT(CODIGO_EMPRESA) FROM (SELECT CODIGO_EMPRESA FROM "
                        "\"NOVRA.EMPRESAS_PERMITIDAS\" ORDER BY 1)"),
              "'1,3'");

    // A second login replaces the user, and the view follows at once without preparing the
    // connection again.
    novra::plantdb::login(db, QStringLiteral("BETO"));
    EXPECT_EQ(value(db, "SELECT GROUP_CONCAT(RAZAO_SOCIAL) FROM \"NOVRA.EMPRESAS_PERMITIDAS\""), "'Frigorífico Dois'");
}

TEST_F(Plant, LoginFailsWithAClearMessage)
{
    try {
        novra::plantdb::login(db, QStringLiteral("carla"));
        FAIL() << "unknown user accepted";
    } catch (const std::runtime_error &e) {
        // The message names the user in upper case, "CARLA", although "carla" was passed.
        EXPECT_NE(std::string(e.what()).find("CARLA"), std::string::npos) << e.what();
    }
    plantdb_test::MemoryDb bare;   // no users table at all: SQLite's own text
    try {
        novra::plantdb::login(bare, QStringLiteral("ana"));
        FAIL() << "login without a users table";
    } catch (const std::runtime_error &e) {
        // Here the failure text is SQLite's own "no such table", passed through rather than
        // reworded.
        EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos) << e.what();
    }
}

TEST_F(Plant, PcpHelpers)
{
    const double lotDate = plantdb_test::days(2026, 3, 7);
    // std::to_string prints the day count with six decimals, which SQL reads as a numeric literal.
    const std::string d = std::to_string(lotDate);
    // SO_NUMERO keeps digits only, leading zeros included, and gives NULL when there are none. The
    // mask '999.999.9999' places digits into its 9s: ten digits fill it, five stop at '123.45',
    // and thirteen put the surplus after the last group. The NULL mask of company 2 and the
    // missing row for company 9 leave the code as it is. In the label pattern, AA, MM and DD take
    // the date parts. PPPPPP pads the digits of 'P-0042' to '000042', and SSS pads 7 to '007'. A
    // short 'PP' does not cut '12345'.
    const std::pair<std::string, const char *> cases[] = {
        {"NOVRA__SO_NUMERO('PRD-00.123/A')", "'00123'"},
        {"NOVRA__SO_NUMERO('ABC')", "NULL"},
        {"NOVRA__SO_NUMERO(NULL)", "NULL"},
        {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, '1234567890')", "'123.456.7890'"},
        {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, '12345')", "'123.45'"},
        {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, '1234567890123')", "'123.456.7890123'"},
        {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(2, '1234567890')", "'1234567890'"},
        {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(9, '1234567890')", "'1234567890'"},
        {"NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(1, NULL)", "NULL"},
        {"NOVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(" + d + ", 'P-0042', 7, 'AAMMDD-PPPPPP-SSS')",
         "'260307-000042-007'"},
        {"NOVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(" + d + ", '12345', 3, 'DD/MM/AAAA PP S')", "'07/03/2026 12345 3'"},
        {"NOVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(" + d + ", '42', 12, NULL)", "'07032026-42-012'"},
        {"NOVRA_PCP__PKG_LOTE_SEPARACAO__ETIQUETA_LOTE(NULL, '42', 12, NULL)", "NULL"},
        {"NOVRA_PCP__NUMERO_REFERENCIA_CLIENTE(10)", "'PO-4471'"},
        {"NOVRA_PCP__NUMERO_REFERENCIA_CLIENTE(11)", "NULL"},
        {"NOVRA_PCP__NUMERO_REFERENCIA_CLIENTE(999)", "NULL"},
    };
    // Each case runs as a one-value SELECT; a mismatch prints the expression that caused it.
    for (const auto &[expr, want] : cases)
        EXPECT_EQ(value(db, "SELECT " + expr), want) << expr;
}

// The per-label lookups are remembered between calls: a change to the
// master table, committed or not, by this connection or another, must show.
TEST(PcpLookups, FollowEveryChangeToTheirTables)
{
    // A file is needed because two connections must see the same tables; an in-memory database
    // would be private to each one.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("plant.db")));
    sqlite3 *a = nullptr;
    sqlite3 *b = nullptr;
    ASSERT_EQ(sqlite3_open(path.constData(), &a), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(path.constData(), &b), SQLITE_OK);
    // Both connections are prepared before the tables exist, unlike the Plant fixture.
    novra::plantdb::prepareConnection(a);
    novra::plantdb::prepareConnection(b);
    // Labels 1 and 3 both point at order 10, so a repeated lookup is exercised. Label 4 points at
    // order 12, which does not exist.
    exec(a, R"SQL(
CREATE TABLE "NOVRA_VEN.ORDEM_VENDA" (ID_ORDEM_VENDA INTEGER PRIMARY KEY, NUMERO_REFERENCIA_CLIENTE VARCHAR2(30));
INSERT INTO "NOVRA_VEN.ORDEM_VENDA" VALUES (10, 'PO-1'), (11, 'PO-2');
CREATE TABLE "NOVRA_PCP.PARAMETROS" (CODIGO_EMPRESA INTEGER PRIMARY KEY, MASCARA_RASTREABILIDADE VARCHAR2(40));
INSERT INTO "NOVRA_PCP.PARAMETROS" VALUES (1, '99.99');
CREATE TABLE LABEL (N INTEGER PRIMARY KEY, ORDEM INTEGER, EMPRESA INTEGER);
INSERT INTO LABEL VALUES (1, 10, 1), (2, 11, 1), (3, 10, 1), (4, 12, 1);
)SQL");
    // Read per row, as the stock statements do.
    const std::string order = "SELECT NOVRA_PCP__NUMERO_REFERENCIA_CLIENTE(ORDEM) FROM LABEL WHERE N = 3";
    const std::string mask =
        "SELECT NOVRA_PCP__PKG_PARAMETROS__REFORMATA_COD_RASTREABILIDADE(EMPRESA, '1234') FROM LABEL WHERE N = 1";

    // Label 4 yields NULL, which GROUP_CONCAT skips, so three parts appear.
    EXPECT_EQ(value(a, "SELECT GROUP_CONCAT(NOVRA_PCP__NUMERO_REFERENCIA_CLIENTE(ORDEM), '|') FROM LABEL"),
              "'PO-1|PO-2|PO-1'");
    // The mask '99.99' applied to '1234' gives '12.34'.
    EXPECT_EQ(value(a, mask), "'12.34'");

    exec(a, "UPDATE \"NOVRA_VEN.ORDEM_VENDA\" SET NUMERO_REFERENCIA_CLIENTE = 'PO-1a' WHERE ID_ORDEM_VENDA = 10");
    EXPECT_EQ(value(a, order), "'PO-1a'") << "own change";

    exec(a, "BEGIN");
    // This change is not committed yet and must be visible inside a's own transaction; after the
    // rollback the committed 'PO-1a' has to come back, so nothing seen inside the transaction may
    // outlive it.
    exec(a, "UPDATE \"NOVRA_VEN.ORDEM_VENDA\" SET NUMERO_REFERENCIA_CLIENTE = 'PO-1b' WHERE ID_ORDEM_VENDA = 10");
    EXPECT_EQ(value(a, order), "'PO-1b'") << "inside its own transaction";
    exec(a, "ROLLBACK");
    EXPECT_EQ(value(a, order), "'PO-1a'") << "after the rollback";

    // Both updates on b autocommit. Connection a must then see the new reference, and the new mask
    // '9-999' turns '1234' into '1-234'.
    exec(b, "UPDATE \"NOVRA_VEN.ORDEM_VENDA\" SET NUMERO_REFERENCIA_CLIENTE = 'PO-1c' WHERE ID_ORDEM_VENDA = 10");
    exec(b, "UPDATE \"NOVRA_PCP.PARAMETROS\" SET MASCARA_RASTREABILIDADE = '9-999' WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(value(a, order), "'PO-1c'") << "another connection's commit";
    EXPECT_EQ(value(a, mask), "'1-234'");

    sqlite3_close(b);
    sqlite3_close(a);
}
