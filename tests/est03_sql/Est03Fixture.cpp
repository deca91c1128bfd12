/*
 * Builds a fresh SQLite plant database for each test and gives the tests a small toolkit over it.
 * SetUp opens a file in a per-test temporary directory, creates the schema and package tables, and
 * inserts the reference rows the expected captions depend on. It then logs in as NOVRA, pins the
 * server clock to kAgora, and attaches a Database named "Data_Base" to the handle. label adds one
 * LOTE_ENTRADA row and returns its ID; column, rowCount and seek walk a Query's rows. TearDown
 * releases the Database before it closes the SQLite handle.
 */
#include "Est03Fixture.h"

#include "plantdb/PlantDb.h"
#include "plantdb/oracle/SessionState.h"
#include "plantdb/packages/PackageTables.h"

#include <QFile>
#include <sqlite3.h>

namespace est03_test {

void Est03Fixture::SetUp()
{
    // A fatal failure in SetUp stops the test before its body runs.
    ASSERT_TRUE(dir_.isValid());
    novra::plantdb::installAutoExtension();
    // A fresh file in the per-test temporary directory, so no test sees another test's labels.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir_.filePath(QStringLiteral("plant.db"))).constData(), &db_), SQLITE_OK);
    novra::plantdb::createSchema(db_);
    novra::plantdb::createPackageTables(db_);
    // Rows the expected figures rely on: chamber 1 is code 5 'Câmara Cinco' with address-part
    // positions, chamber 2 is not for sale, and order 7's description and reference overflow their
    // columns.
    exec(QStringLiteral(R"SQL(
INSERT INTO "NOVRA.USUARIO" (USUARIO, NOME) VALUES ('NOVRA', 'Administrador');
INSERT INTO "NOVRA_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Um'), (2, 'Frigorífico Dois');
INSERT INTO "NOVRA_MAT.ALMOXARIFADO" (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES
  (10, 1, 'Expedição'), (20, 2, 'Central'), (30, 3, 'Terceiros');
INSERT INTO "NOVRA_MAT.CAMARA" (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, CODIGO_ALMOXARIFADO, NAO_DISPONIVEL_VENDA,
    POSICAO_RUA, TAMANHO_RUA, POSICAO_COLUNA, TAMANHO_COLUNA, POSICAO_NIVEL, TAMANHO_NIVEL, POSICAO_APTO, TAMANHO_APTO) VALUES
  (1, 5, 5, 'Câmara Cinco', 10, 0, 1, 2, 4, 2, 7, 1, 9, 2),
  (2, 6, NULL, 'Túnel', 10, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO "NOVRA_MAT.ENDERECO_ALMOXARIFADO" (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA, CODIGO_ALMOXARIFADO, BUSCA, DESCRICAO) VALUES
  (501, 1, 10, 11, 'R1-C2-3-04'), (502, 1, 10, 12, 'R1-C3-1-01');
INSERT INTO "NOVRA_VEN.LINHA" (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'Bovinos'), (2, 20, 'Miúdos');
INSERT INTO "NOVRA_MAT.FAMILIA" (CODIGO_FAMILIA, NOME) VALUES (1, 'Carnes');
INSERT INTO "NOVRA_MAT.GRUPO" (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 1, 'Bovinos'), (1, 2, 'Outros');
INSERT INTO "NOVRA_MAT.MATERIAL" (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES
  (1, 'Dianteiro', 1, 1), (2, 'Picanha', 1, 1), (3, 'Fígado', 1, 2), (4, 'Sebo', 1, 2);
INSERT INTO "NOVRA_VEN.TIPO_CONSERVACAO" (ID_TIPO_CONSERVACAO, DESCRICAO) VALUES (1, 'Resfriado'), (2, 'Congelado');
INSERT INTO "NOVRA_VEN.PRODUTO" (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, TIPO_CLASSIFICACAO, CODIGO_MATERIAL) VALUES
  (100, '1000', 'Dianteiro', 1, 'CCO', 1), (200, '2000', 'Picanha', 1, 'CSO', 2),
  (300, '3000', 'Fígado', 2, 'MIU', 3), (400, '4000', 'Sebo', 2, 'SUB', 4);
INSERT INTO "NOVRA_VEN.ORDEM_VENDA" (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, NUMERO_REFERENCIA_CLIENTE) VALUES
  (0, 1, 'Sem contrato', NULL), (7, 1, 'Contrato Sete com uma descrição longa demais para a coluna', '  REF-12345678901 ');
)SQL"));
    novra::plantdb::login(db_, QStringLiteral("NOVRA"));
    // The clock is pinned to kAgora, so ages and validity counted from kHoje stay fixed.
    novra::plantdb::setServerClockFixed(db_, kAgora);
    database_ = std::make_unique<novra::db::Database>(QStringLiteral("Data_Base"));
    database_->attach(db_);
}

void Est03Fixture::TearDown()
{
    // The Database attached to db_ goes first, so nothing holding the handle outlives it.
    database_.reset();
    sqlite3_close(db_);
}

// Runs one or more statements. ASSERT_EQ only returns from this function, so a caller carries on
// after a failed insert.
void Est03Fixture::exec(const QString &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql.toStdString();
}

template <typename T>
static QString v(const std::optional<T> &x)
{
    // 17 significant digits print any double so that it reads back unchanged, e.g. 0.1 as
    // 0.10000000000000001; an empty optional becomes NULL.
    return x ? QString::number(*x, 'g', 17) : QStringLiteral("NULL");
}

// Inserts one label and returns its ID, taken from a counter in call order. The labelling time
// defaults to eight hours into the production day, and a numeroCaixa of 0 falls back to the ID.
// Conservation type 1 and 'PRD' are fixed; each arg fills the lowest remaining marker.
long long Est03Fixture::label(const Etiqueta &e)
{
    const long long id = nextId_++;
    exec(QStringLiteral(
             "INSERT INTO \"NOVRA_PCP.LOTE_ENTRADA\" (ID_LOTE_ENTRADA, TIPO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, "
             "ID_CAMARA, PESO, QUANTIDADE, DATA_PRODUCAO, DATA_ETIQUETA, DATA_VALIDADE, ID_ORDEM_VENDA, CODIGO_SIF, "
             "BLOQUEADO, CANCELADO, EXPEDIDO, DATA_MOVIMENTACAO_SAIDA, LIBERADO_ENTRADA, LIBERADO_SAIDA, "
             "ID_ENDERECO_ALMOXARIFADO, ID_PALLET, ID_ITEM_TABELA_PCP, ID_TABELA_PCP, ID_NOMENCLATURA_ABATE, "
             "ID_CARCACA_PESAGEM, NUMERO_CAIXA, ID_TIPO_CONSERVACAO, ESPECIE_MOVIMENTO) VALUES "
             "(%1, '%2', %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17, %18, %19, %20, %21, %22, "
             "%23, %24, %25, 1, 'PRD')")
             .arg(id)
             .arg(QLatin1String(e.tipo))
             .arg(e.produto)
             .arg(e.almoxarifado)
             .arg(v(e.camara), v(e.peso))
             .arg(e.quantidade)
             .arg(e.producao, 0, 'g', 17)
             .arg(v(std::optional<double>(e.etiqueta.value_or(e.producao + 8.0 / 24))), v(e.validade), v(e.ordem),
                  v(e.sif))
             .arg(e.bloqueado)
             .arg(e.cancelado)
             .arg(e.expedido)
             .arg(v(e.saida))
             .arg(e.liberadoEntrada)
             .arg(e.liberadoSaida)
             .arg(v(e.endereco), v(e.pallet), v(e.itemTabela), v(e.tabela), v(e.nomenclatura), v(e.carcaca))
             .arg(e.numeroCaixa ? e.numeroCaixa : id));
    return id;
}

QList<double> Est03Fixture::column(novra::db::Query &q, const char *name)
{
    QList<double> out;
    for (q.first(); !q.eof(); q.next())
        out << q.fieldByName(QLatin1String(name)).asFloat();
    // Rewound so the caller can read the first row straight away.
    q.first();
    return out;
}

// Counts by walking every row, then rewinds to the first.
int Est03Fixture::rowCount(novra::db::Query &q)
{
    int n = 0;
    for (q.first(); !q.eof(); q.next())
        ++n;
    q.first();
    return n;
}

// Stops on the first row whose key columns all equal the given strings. On false the cursor is
// past the end; an empty key matches the first row.
bool Est03Fixture::seek(novra::db::Query &q, const std::map<QString, QString> &key)
{
    for (q.first(); !q.eof(); q.next()) {
        bool all = true;
        for (const auto &[col, val] : key)
            all = all && q.fieldByName(col).asString() == val;
        if (all)
            return true;
    }
    return false;
}

// Sets many filters and state flags to values other than their defaults in one call; the dates
// fall partway through days, such as 18:00 thirty days ago.
void busy(novra::est03::Est03Filtros &f, novra::est03::Est03Estado &e)
{
    f.edt_empresa = "1";
    f.edLinha = "10";
    f.edContrato = "7";
    f.edCamara = "5";
    f.Chk_Periodo = true;
    f.DT_Inicial = kHoje - 30 + 0.75;
    f.DT_Final = kHoje + 0.5;
    f.chk_dataEmbalagem = true;
    f.DT_EmbalagemInicio = kHoje - 20 + 0.25;
    f.DT_EmbalagemFim = kHoje;
    f.Edt_Almoxarifado = "10";
    f.edtConservacao = "1";
    f.chkListarSomenteCaixasDisponivel = true;
    f.rgOrdenacao = 1;
    f.chkAgruparEnderecadas = true;
    f.chkDesossa = false;
    f.EdtDiasEstoqueIni = "1";
    f.EdtDiasEstoqueFim = "40";
    f.grpbxProducaoBloqueada = 2;
    f.edtDataBase = kHoje - 1 + 0.5;
    f.Edt_Endereco = "11";
    f.Pnl_EstruturaEndereco = true;
    f.Edt_CamaraRua = "r1";
    f.Edt_CamaraApto = "04";
    e.v_sequencialLinha = 1;
    e.vUtilizaFiltroLote = e.vUtilizaFiltroSIF = e.vUtilizaFiltroEspecieMovimento = e.vUtilizaFiltroMixProduto =
        e.vUtilizaFiltroDataBase = 1;
    e.V_Id_EnderecoAlmoxarifado = "501";
}

} // namespace est03_test
