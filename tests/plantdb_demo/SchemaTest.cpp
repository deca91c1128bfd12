// The permanent objects of an empty plant: every table, view and column the
// module's statements name, with the declared types the dataset layer reads.
#include "plantdb/PlantDb.h"
#include "plantdb/packages/PackageTables.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace {

// Gives every test its own in-memory database with the schema already created. Tests cannot see
// each other's rows, and the create-twice test starts from a completed schema.
class EmptyPlant : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT inside SetUp ends the test before its body runs if the database cannot be
        // opened.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // Not wrapped in an expectation: if createSchema throws, the exception leaves SetUp and
        // gtest reports the test as failed.
        novra::plantdb::createSchema(db_);
    }
    // Runs even when the test body failed, so the connection is closed in every case.
    void TearDown() override { sqlite3_close(db_); }

    // Empty text when the statement prepares, else SQLite's message.
    std::string prepareError(const std::string &sql)
    {
        // Only prepares the statement and never steps it. This checks that every named table, view
        // and column resolves without reading rows. An empty result means success; anything else
        // is SQLite's error text, such as a "no such column" message.
        sqlite3_stmt *st = nullptr;
        const int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
        std::string out = rc == SQLITE_OK ? "" : sqlite3_errmsg(db_);
        // sqlite3_finalize accepts the null statement left by a failed prepare, so this line
        // serves both paths.
        sqlite3_finalize(st);
        return out;
    }
    // Reads the declared type of one result column as written in the schema. A view column reports
    // the type of the table column it selects, and a computed column has none, giving "(none)". A
    // failed prepare returns "ERROR: " plus the message, so the mismatch shows in the output.
    std::string declaredType(const std::string &object, const std::string &column)
    {
        sqlite3_stmt *st = nullptr;
        // The object name is double-quoted as one identifier. Names such as
        // NOVRA.V_POSICAO_ETIQUETA contain a dot but are single table names, not schema-qualified
        // ones.
        const std::string sql = "SELECT " + column + " FROM \"" + object + "\"";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return std::string("ERROR: ") + sqlite3_errmsg(db_);
        const char *t = sqlite3_column_decltype(st, 0);
        std::string out = t ? t : "(none)";
        sqlite3_finalize(st);
        return out;
    }

    // Owned by the fixture: opened in SetUp and closed in TearDown.
    sqlite3 *db_ = nullptr;
};

TEST_F(EmptyPlant, HasEveryObjectAndColumnTheStatementsName)
{
    struct Object {
        const char *name;
        const char *columns;
    };
    // Each entry lists the columns that some statement reads from that object. The comma-separated
    // list goes straight into the select, so one missing column makes the whole prepare fail,
    // naming that column.
    const Object objects[] = {
        {"NOVRA.V_POSICAO_ETIQUETA",
         "ID, TIPO, TIPO_CLASSIFICACAO, CANCELADO, EXPEDIDO, LIBERADO_ENTRADA, LIBERADO_SAIDA, BLOQUEADO, "
         "CODIGO_ALMOXARIFADO, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO, ID_PALLET, SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO, "
         "CODIGO_PRODUTO, DESCRICAO_PRODUTO, CODIGO_MATERIAL, PESO, QUANTIDADE, NUMERO_CAIXA, DATA_PRODUCAO, "
         "DATA_VALIDADE, DATA_ETIQUETA, DATA_MOVIMENTACAO_SAIDA, ID_ORDEM_VENDA, CODIGO_SIF, ESPECIE_MOVIMENTO, "
         "ID_TIPO_CONSERVACAO, ID_ITEM_TABELA_PCP, ID_TABELA_PCP, ID_NOMENCLATURA_ABATE, OPERACAO, DATA_ABATE, "
         "ID_LINHA_PRODUCAO, ID_ESPECIE_GADO"},
        {"NOVRA.CONFIG_NOVRA", "GERAR_ESTOQUE_ABATE"},
        {"NOVRA.USUARIO", "USUARIO, NOME"},
        {"NOVRA.USUARIO_EMPRESA", "USUARIO, CODIGO_EMPRESA"},
        {"NOVRA.DB_ROLE", "ROLE, SALT, ITERATIONS, HASH"},
        {"NOVRA_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO, SIF"},
        {"NOVRA_FIN.CLIENTE", "CODIGO_CLIENTE, RAZAO_SOCIAL"},
        {"NOVRA_MAT.ALMOXARIFADO", "CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME, ATIVO"},
        {"NOVRA_MAT.CAMARA",
         "ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, NAO_DISPONIVEL_VENDA, POSICAO_CAMARA, TAMANHO_CAMARA, "
         "POSICAO_RUA, TAMANHO_RUA, POSICAO_COLUNA, TAMANHO_COLUNA, POSICAO_NIVEL, TAMANHO_NIVEL, POSICAO_APTO, "
         "TAMANHO_APTO"},
        {"NOVRA_MAT.ENDERECO_ALMOXARIFADO",
         "ID_ENDERECO_ALMOXARIFADO, ID_CAMARA, CODIGO_ALMOXARIFADO, BUSCA, DESCRICAO, ATIVO"},
        {"NOVRA_MAT.ESPECIE", "CODIGO_ESPECIE, DESCRICAO"},
        {"NOVRA_MAT.MATERIAL", "CODIGO_MATERIAL, CODIGO_FAMILIA, CODIGO_GRUPO"},
        {"NOVRA_MAT.FAMILIA", "CODIGO_FAMILIA, NOME"},
        {"NOVRA_MAT.GRUPO", "CODIGO_GRUPO, CODIGO_FAMILIA, NOME"},
        {"NOVRA_MAT.FORNECEDOR", "ID_ENTIDADE, CODIGO_FORNECEDOR, RAZAO_SOCIAL"},
        {"NOVRA_VEN.LINHA", "SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO"},
        {"NOVRA_VEN.ORDEM_VENDA", "ID_ORDEM_VENDA, DESCRICAO, CODIGO_EMPRESA, NUMERO_REFERENCIA_CLIENTE, ID_DESTINO_ABATE"},
        {"NOVRA_VEN.TIPO_CONSERVACAO", "ID_TIPO_CONSERVACAO, DESCRICAO"},
        {"NOVRA_VEN.PRODUTO",
         "SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, ID_TIPO_CONSERVACAO, TIPO_CLASSIFICACAO, "
         "TIPO_PECA, SEXO"},
        {"NOVRA_VEN.PRODUTO_MIX", "ID_PRODUTO_MIX, DESCRICAO"},
        {"NOVRA_VEN.PRODUTO_MIX_ITEM", "ID_PRODUTO_MIX, SEQUENCIAL_PRODUTO"},
        {"NOVRA_VEN.PARAMETROS", "CODIGO_EMPRESA, ALMOXARIFADO_PADRAO"},
        {"NOVRA_VEN.ITEM_PEDIDO_LOTE", "ID_ITEM_PEDIDO_LOTE, DATA_MOVIMENTACAO"},
        {"NOVRA_VEN.RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE"},
        {"NOVRA_VEN.ITEM_RECEPCAO_PRODUTO", "ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO"},
        {"NOVRA_VEN.BOLETIM_OCORRENCIA_DEV", "ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, CODIGO_CLIENTE"},
        {"NOVRA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", "ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV"},
        {"NOVRA_VEN.ITEM_LOTE_DEVOLUCAO", "ID_ITEM_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV_ITEM, SEQUENCIAL_PRODUTO"},
        {"NOVRA_PEC.ESPECIE_GADO", "ID_ESPECIE_GADO, DESCRICAO, PESAGEM, ETIQUETA_QUARTEIO"},
        {"NOVRA_PEC.ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO"},
        {"NOVRA_PEC.LOTE_ABATE", "ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA"},
        {"NOVRA_PEC.CARCACA_PESAGEM", "ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, PESO1, PESO2"},
        {"NOVRA_PEC.REGISTRO_ABATE",
         "ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, DATA_ABATE, MOTIVO_DESCLASSIFICACAO, ID_LINHA_ABATE, "
         "ID_LINHA_ABATE_B, ID_NOMENCLATURA_ABATE, ID_NOMENCLATURA_ABATE_B"},
        {"NOVRA_PEC.LINHA_ABATE", "ID_LINHA_ABATE, CODIGO_LINHA_ABATE, DESCRICAO"},
        {"NOVRA_PEC.NOMENCLATURA_ABATE", "ID_NOMENCLATURA_ABATE, ID_LINHA_ABATE, CODIGO_NOMENCLATURA, NOMENCLATURA"},
        {"NOVRA_PEC.DESTINO_ABATE", "ID_DESTINO_ABATE, FORMATACAO_LOTE"},
        {"NOVRA_PEC.PESAGEM_DESOSSA", "ID_LOTE_ENTRADA, PESO, DATA_MOVIMENTO"},
        {"NOVRA_PCP.LINHA_PRODUCAO", "ID_LINHA_PRODUCAO, DESCRICAO, CODIGO_EMPRESA, TIPO_PROCESSO"},
        {"NOVRA_PCP.USUARIO_LINHA_PRODUCAO", "USUARIO, ID_LINHA_PRODUCAO"},
        {"NOVRA_PCP.PARAMETROS", "CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA, MASCARA_RASTREABILIDADE"},
        {"NOVRA_PCP.LOTE_ENTRADA",
         "ID_LOTE_ENTRADA, QUANTIDADE, PESO, PESO_EXPEDIDO, ID_ITEM_PEDIDO_LOTE, DATA_IMPRESSA, EXPEDIDO, CANCELADO, "
         "DATA_MOVIMENTACAO_SAIDA, ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_LOTE_DEVOLUCAO"},
        {"NOVRA_PCP.QUARTEIO",
         "ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, BANDA, TIPO_PECA, SEQUENCIAL_PRODUTO, "
         "DATA_MOVIMENTACAO, DATA_ESTORNO"},
        {"NOVRA_PCP.TABELA_PCP", "ID_TABELA_PCP"},
        {"NOVRA_PCP.ITEM_TABELA_PCP",
         "ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, RASTREABILIDADE, ID_ORDEM_VENDA"},
        {"NOVRA_PCP.PRODUCAO_AUTOMATICA", "ID_LOTE_ENTRADA, ID_PRE_ETIQUETA"},
        {"NOVRA_PCP.PRE_ETIQUETA", "ID_PRE_ETIQUETA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, ID_LOTE_SEPARACAO"},
        {"NOVRA_PCP.LOTE_SEPARACAO", "ID_LOTE_SEPARACAO, DATA_LOTE, SEQUENCIA_LOTE"},
        {"DUAL", "DUMMY"},
    };
    // The object's name is streamed into the failure, so a missing object or column is pinned to
    // its entry.
    for (const Object &o : objects)
        EXPECT_EQ(prepareError(std::string("SELECT ") + o.columns + " FROM \"" + o.name + "\""), "") << o.name;
}

TEST_F(EmptyPlant, DeclaredTypesFollowOracle)
{
    struct Case {
        const char *object, *column, *type;
    };
    // The expected types are the Oracle spellings declared in the schema (DATE, NUMBER,
    // VARCHAR2(100), BLOB, INTEGER) rather than SQLite affinities. sqlite3_column_decltype returns
    // the declared text as written.
    const Case cases[] = {
        {"NOVRA.V_POSICAO_ETIQUETA", "DATA_PRODUCAO", "DATE"},
        {"NOVRA.V_POSICAO_ETIQUETA", "PESO", "NUMBER"},
        {"NOVRA.V_POSICAO_ETIQUETA", "DESCRICAO_PRODUTO", "VARCHAR2(100)"},
        {"NOVRA.V_POSICAO_ETIQUETA", "ID", "INTEGER"},
        {"NOVRA_PEC.REGISTRO_ABATE", "DATA_ABATE", "DATE"},
        {"NOVRA_FIS.EMPRESA", "LOGOTIPO", "BLOB"},
        {"NOVRA_FIS.EMPRESA", "RAZAO_SOCIAL", "VARCHAR2(100)"},
        {"NOVRA_PCP.LOTE_ENTRADA", "PESO_EXPEDIDO", "NUMBER"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(declaredType(c.object, c.column), c.type) << c.object << "." << c.column;
}

TEST_F(EmptyPlant, DualHasOneRowAndAgreesWithThePackageTables)
{
    sqlite3_stmt *st = nullptr;
    // The main. prefix makes DUAL resolve to the permanent table. An aggregate gives one row even
    // over an empty table, so the COUNT check is what proves exactly one row.
    ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT COUNT(*), MIN(DUMMY) FROM main.DUAL", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    // DUMMY must hold the text X in that single row.
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), "X");
    sqlite3_finalize(st);
    // The packages create their tables only when missing: running them after the schema must not fail.
    EXPECT_NO_THROW(novra::plantdb::createPackageTables(db_));
}

TEST_F(EmptyPlant, SessionTablesAreNotPermanent)
{
    // None of these names may exist as a permanent table in main.
    for (const char *name : {"NOVRA.NOVRA_SESSION", "NOVRA.CLAUSULA_IN", "NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO"}) {
        sqlite3_stmt *st = nullptr;
        // The name is bound as a parameter, so the dotted name is compared as plain text against
        // sqlite_master.name.
        ASSERT_EQ(sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM main.sqlite_master WHERE name = ?1", -1, &st, nullptr),
                  SQLITE_OK);
        // SQLITE_STATIC fits because the bound string literal outlives the statement.
        sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 0) << name;
        sqlite3_finalize(st);
    }
}

TEST_F(EmptyPlant, CreatingTwiceFailsAndLeavesNothingHalfDone)
{
    // A second createSchema on a database that already has the schema must throw
    // std::runtime_error.
    EXPECT_THROW(novra::plantdb::createSchema(db_), std::runtime_error);
    // After the failed second run the view still prepares, so the earlier schema was neither
    // dropped nor partly replaced by the failing attempt.
    EXPECT_EQ(prepareError("SELECT ID FROM \"NOVRA.V_POSICAO_ETIQUETA\""), "");
}

} // namespace
