/*
 * Builds a throwaway SQLite plant database for testing the EST024 report statements, and runs
 * those statements against it. SetUp creates the schema and fixed master rows (two companies with
 * one line and one slaughter lot each, three species, a product range), logs in and attaches a
 * Database wrapper; TearDown drops the wrapper before closing the handle. The helpers add
 * carcasses, quarter lots, shipments, deboning, receptions and returns, taking their ids from the
 * counter nextId_, which starts at 1000 and increases with each id. The runners read a statement
 * file from the source tree, bind named parameters and return rows keyed by upper-case column
 * name, which byPiece, num, text and isNull then read.
 */
#include "Est024Fixture.h"

#include "plantdb/PlantDb.h"
#include "plantdb/packages/PackageTables.h"

#include <QFile>
#include <sqlite3.h>

using novra::db::Variant;

namespace est024_test {

// Counts days from 30 Dec 1899, the form in which the fixture writes every date: 31 Dec 1899 gives
// 1, and 1 Jan 1900 gives 2.
double day(int y, int m, int d)
{
    return double(QDate(y, m, d).toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

// Adds the time of day as a fraction of the 1440 minutes in a day; for example, 6:00 adds 360 /
// 1440 = 0.25 to the day count.
double at(int y, int m, int d, int hour, int minute)
{
    return day(y, m, d) + (hour * 60 + minute) / 1440.0;
}

void Est024Fixture::SetUp()
{
    // A fatal assertion returns from SetUp, so the steps below are skipped and gtest does not run
    // the test body.
    ASSERT_TRUE(dir_.isValid());
    novra::plantdb::installAutoExtension();
    // The file lives in the temporary directory, so it is removed together with dir_.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dir_.filePath(QStringLiteral("plant.db"))).constData(), &db_), SQLITE_OK);
    novra::plantdb::createSchema(db_);
    novra::plantdb::createPackageTables(db_);
    // Species 3 is the only one with ETIQUETA_QUARTEIO set. Products 101 to 106 carry piece types
    // 1 to 6 with sex 'M'. Product 107 has no piece type, 108 has sex 'X', and 109 is the only
    // 'CSO' product. Lots 11 and 22 share the same ids as their lines, which carcass() relies on.
    exec(QStringLiteral(R"SQL(
INSERT INTO "NOVRA.USUARIO" (USUARIO, NOME) VALUES ('NOVRA', 'Administrador');
INSERT INTO "NOVRA_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES
  (1, 'Frigorífico Um', '1234'), (2, 'Frigorífico Dois', '2468');
INSERT INTO "NOVRA_PCP.LINHA_PRODUCAO" (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, TIPO_PROCESSO) VALUES
  (11, 1, 'Abate Um', 'M'), (22, 2, 'Abate Dois', 'M');
INSERT INTO "NOVRA_PEC.ORDEM_COMPRA_GADO" (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO) VALUES
  (11, 1, 11), (22, 2, 22);
INSERT INTO "NOVRA_PEC.LOTE_ABATE" (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA, SEQUENCIA) VALUES
  (11, 11, 501, 46000, 1), (22, 22, 502, 46000, 1);
INSERT INTO "NOVRA_PEC.ESPECIE_GADO" (ID_ESPECIE_GADO, DESCRICAO, PESAGEM, ETIQUETA_QUARTEIO) VALUES
  (1, 'Bovino Macho', 'B', NULL), (3, 'Bubalino', 'U', 'U'), (4, 'Vitelo', 'U', NULL);
INSERT INTO "NOVRA_VEN.LINHA" (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'Quartos');
INSERT INTO "NOVRA_VEN.PRODUTO" (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA,
    TIPO_CLASSIFICACAO, TIPO_PECA, SEXO) VALUES
  (100, '1000', 'Meia Carcaça', 1, 'CCO', NULL, NULL),
  (101, '1011', 'Traseiro Macho', 1, 'CCO', 1, 'M'),
  (102, '1021', 'Ponta de Agulha Macho', 1, 'CCO', 2, 'M'),
  (103, '1031', 'Dianteiro Macho', 1, 'CCO', 3, 'M'),
  (104, '1041', 'Traseiro com PA Macho', 1, 'CCO', 4, 'M'),
  (106, '1061', 'Banda Macho', 1, 'CCO', 6, 'M'),
  (107, '1071', 'Quarto sem Tipo', 1, 'CCO', NULL, 'M'),
  (108, '1081', 'Traseiro Misto', 1, 'CCO', 1, 'X'),
  (109, '2001', 'Picanha', 1, 'CSO', 1, 'M');
INSERT INTO "NOVRA_MAT.FORNECEDOR" (ID_ENTIDADE, CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (501, 7001, 'Fornecedor A');
INSERT INTO "NOVRA_FIN.CLIENTE" (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (1002, 'Cliente B');
)SQL"));
    // Logs in as the user inserted just above.
    novra::plantdb::login(db_, QStringLiteral("NOVRA"));
    database_ = std::make_unique<novra::db::Database>(QStringLiteral("Data_Base"));
    database_->attach(db_);
}

void Est024Fixture::TearDown()
{
    // The wrapper is released first, so it no longer holds the handle when sqlite3_close runs.
    database_.reset();
    sqlite3_close(db_);
}

void Est024Fixture::exec(const QString &sql)
{
    char *error = nullptr;
    // sqlite3_exec runs every statement in the string in order, which lets SetUp pass its whole
    // script in one call. It stops at the first statement that fails.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it. The assertion then returns only from
    // exec and not from the calling test.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql.toStdString();
}

static QString sqlValue(std::optional<double> v)
{
    // Seventeen significant digits make a double read back exactly. An empty optional becomes SQL
    // NULL.
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("NULL");
}

Carcass Est024Fixture::carcass(int linha, int especie, double dataAbate, const char *motivo)
{
    // The counter supplies three distinct ids: the weighing, the registration and the 'G' label.
    const long long cp = ++nextId_, reg = ++nextId_, label = ++nextId_;
    // Only kBubalino counts as weighed once. It gets PESO2 NULL and label quantity 1. Every other
    // species gets weighings of 130 and 128 and quantity 2. The label weight is 258 in both cases.
    const bool once = especie == kBubalino;
    const int lote = linha;   // one slaughter lot per line
    // The weighing is stamped dataAbate + 0.3, which is 432 minutes (7:12) into the slaughter day.
    exec(QStringLiteral("INSERT INTO \"NOVRA_PEC.CARCACA_PESAGEM\" (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO,"
                        " SEQUENCIA, PESO1, PESO2, DATA_PESAGEM) VALUES (%1, %2, %3, 1, 130, %4, %5)")
             .arg(cp).arg(lote).arg(especie).arg(once ? QStringLiteral("NULL") : QStringLiteral("128"))
             .arg(dataAbate + 0.3, 0, 'g', 17));
    exec(QStringLiteral("INSERT INTO \"NOVRA_PEC.REGISTRO_ABATE\" (ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, DATA_ABATE,"
                        " MOTIVO_DESCLASSIFICACAO) VALUES (%1, %2, %3, %4)")
             .arg(reg).arg(cp).arg(dataAbate, 0, 'g', 17)
             .arg(motivo ? QStringLiteral("'%1'").arg(QLatin1String(motivo)) : QStringLiteral("NULL")));
    // The label is operation 'E' for product 100. The placeholder %5 appears three times, and arg
    // fills each occurrence, so the slaughter, production and printing dates are all equal.
    exec(QStringLiteral("INSERT INTO \"NOVRA_PCP.LOTE_ENTRADA\" (ID_LOTE_ENTRADA, TIPO, OPERACAO, SEQUENCIAL_PRODUTO,"
                        " ID_LINHA_PRODUCAO, ID_ESPECIE_GADO, ID_CARCACA_PESAGEM, DATA_ABATE, QUANTIDADE, PESO,"
                        " DATA_PRODUCAO, DATA_IMPRESSA) VALUES (%1, 'G', 'E', 100, %2, %3, %4, %5, %6, 258, %5, %5)")
             .arg(label).arg(linha).arg(especie).arg(cp).arg(dataAbate, 0, 'g', 17).arg(once ? 1 : 2));
    return {cp, reg, linha, especie, dataAbate};
}

long long Est024Fixture::quarter(const Carcass &c, int banda, int produto, double peso, double when,
                                 std::optional<int> tipoPecaQuarteio, std::optional<double> estorno, double quantidade)
{
    const long long lote = ++nextId_, q = ++nextId_;
    exec(QStringLiteral("INSERT INTO \"NOVRA_PCP.LOTE_ENTRADA\" (ID_LOTE_ENTRADA, TIPO, SEQUENCIAL_PRODUTO,"
                        " ID_LINHA_PRODUCAO, ID_ESPECIE_GADO, ID_CARCACA_PESAGEM, DATA_ABATE, QUANTIDADE, PESO,"
                        " DATA_PRODUCAO, DATA_IMPRESSA, CANCELADO) VALUES (%1, 'E', %2, %3, %4, %5, %6, %7, %8, %9, %6, %10)")
             .arg(lote).arg(produto).arg(c.linha).arg(c.especie).arg(c.carcaca).arg(c.dataAbate, 0, 'g', 17)
             .arg(quantidade).arg(peso, 0, 'g', 17).arg(when, 0, 'g', 17).arg(estorno ? 1 : 0));
    exec(QStringLiteral("INSERT INTO \"NOVRA_PCP.QUARTEIO\" (ID_QUARTEIO, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE,"
                        " ID_CARCACA_PESAGEM, BANDA, TIPO_PECA, SEQUENCIAL_PRODUTO, DATA_MOVIMENTACAO, DATA_ESTORNO)"
                        " VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
             .arg(q).arg(lote).arg(c.registro).arg(c.carcaca).arg(banda)
             .arg(tipoPecaQuarteio ? QString::number(*tipoPecaQuarteio) : QStringLiteral("NULL"))
             .arg(produto).arg(when, 0, 'g', 17).arg(sqlValue(estorno)));
    return lote;
}

void Est024Fixture::ship(long long lote, double when, std::optional<double> pesoExpedido)
{
    // Each shipment gets its own order-item row, stamped with the same instant as the lot's exit.
    const long long ipl = ++nextId_;
    exec(QStringLiteral("INSERT INTO \"NOVRA_VEN.ITEM_PEDIDO_LOTE\" (ID_ITEM_PEDIDO_LOTE, DATA_MOVIMENTACAO)"
                        " VALUES (%1, %2)").arg(ipl).arg(when, 0, 'g', 17));
    // Marks the lot as shipped and links it to that row. An empty pesoExpedido writes NULL.
    exec(QStringLiteral("UPDATE \"NOVRA_PCP.LOTE_ENTRADA\" SET EXPEDIDO = 1, ID_ITEM_PEDIDO_LOTE = %1,"
                        " PESO_EXPEDIDO = %2, DATA_MOVIMENTACAO_SAIDA = %3 WHERE ID_LOTE_ENTRADA = %4")
             .arg(ipl).arg(sqlValue(pesoExpedido)).arg(when, 0, 'g', 17).arg(lote));
}

// Records a deboning weighing, then cancels the lot with its exit at the same instant as the
// weighing.
void Est024Fixture::debone(long long lote, double peso, double when)
{
    exec(QStringLiteral("INSERT INTO \"NOVRA_PEC.PESAGEM_DESOSSA\" (ID_PESAGEM_DESOSSA, ID_LOTE_ENTRADA, PESO,"
                        " DATA_MOVIMENTO) VALUES (%1, %2, %3, %4)")
             .arg(++nextId_).arg(lote).arg(peso, 0, 'g', 17).arg(when, 0, 'g', 17));
    exec(QStringLiteral("UPDATE \"NOVRA_PCP.LOTE_ENTRADA\" SET CANCELADO = 1, DATA_MOVIMENTACAO_SAIDA = %1"
                        " WHERE ID_LOTE_ENTRADA = %2").arg(when, 0, 'g', 17).arg(lote));
}

// Builds the insert for a received or returned lot: operacao is 'R' or 'D', and itemColumn names
// the column that links the lot to its item. The placeholder %8 appears twice, so production and
// printing dates are both `impressa`. No line, species or carcass is set.
static QString receivedLotSql(long long id, const char *operacao, const char *itemColumn, long long item,
                              int produto, double peso, double quantidade, double impressa,
                              int expedido, int cancelado, std::optional<double> saida,
                              std::optional<double> pesoExpedido)
{
    return QStringLiteral("INSERT INTO \"NOVRA_PCP.LOTE_ENTRADA\" (ID_LOTE_ENTRADA, TIPO, OPERACAO, SEQUENCIAL_PRODUTO,"
                          " QUANTIDADE, PESO, PESO_EXPEDIDO, DATA_PRODUCAO, DATA_IMPRESSA, EXPEDIDO, CANCELADO,"
                          " DATA_MOVIMENTACAO_SAIDA, %1) VALUES (%2, 'E', '%3', %4, %5, %6, %7, %8, %8, %9, %10, %11, %12)")
        .arg(QLatin1String(itemColumn)).arg(id).arg(QLatin1String(operacao)).arg(produto).arg(quantidade)
        .arg(peso, 0, 'g', 17).arg(sqlValue(pesoExpedido)).arg(impressa, 0, 'g', 17).arg(expedido).arg(cancelado)
        .arg(sqlValue(saida)).arg(item);
}

long long Est024Fixture::reception(const Received &l, long long documento)
{
    // INSERT OR IGNORE lets several lots share one document. The first call creates the header
    // (supplier 501, received one day after printing). Later calls with the same id keep that
    // header, including its company and date.
    exec(QStringLiteral("INSERT OR IGNORE INTO \"NOVRA_VEN.RECEPCAO_PRODUTO\" (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA,"
                        " ID_ENTIDADE, DATA_RECEPCAO) VALUES (%1, %2, 501, %3)")
             .arg(documento).arg(l.empresa).arg(l.dataImpressa + 1, 0, 'g', 17));
    // The reception item takes one id from the counter and the received lot takes the next one.
    const long long item = ++nextId_, id = ++nextId_;
    exec(QStringLiteral("INSERT INTO \"NOVRA_VEN.ITEM_RECEPCAO_PRODUTO\" (ID_ITEM_RECEPCAO_PRODUTO,"
                        " ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO) VALUES (%1, %2, %3)")
             .arg(item).arg(documento).arg(l.produto));
    exec(receivedLotSql(id, "R", "ID_ITEM_RECEPCAO_PRODUTO", item, l.produto, l.peso, l.quantidade,
                        l.dataImpressa, l.expedido, l.cancelado, l.saida, l.pesoExpedido));
    return id;
}

long long Est024Fixture::customerReturn(const Received &l, long long boletim)
{
    // The occurrence header (customer 1002, dated three days after printing) is also created only
    // by the first lot that uses this id.
    exec(QStringLiteral("INSERT OR IGNORE INTO \"NOVRA_VEN.BOLETIM_OCORRENCIA_DEV\" (ID_BOLETIM_OCORRENCIA_DEV,"
                        " CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_OCORRENCIA) VALUES (%1, %2, 1002, %3)")
             .arg(boletim).arg(l.empresa).arg(l.dataImpressa + 3, 0, 'g', 17));
    // Builds the chain header → occurrence item → return-lot item → lot. The counter supplies the
    // ids of the last three.
    const long long item = ++nextId_, ild = ++nextId_, id = ++nextId_;
    exec(QStringLiteral("INSERT INTO \"NOVRA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM\" (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
                        " ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) VALUES (%1, %2, %3)")
             .arg(item).arg(boletim).arg(l.produto));
    exec(QStringLiteral("INSERT INTO \"NOVRA_VEN.ITEM_LOTE_DEVOLUCAO\" (ID_ITEM_LOTE_DEVOLUCAO,"
                        " ID_BOLETIM_OCORRENCIA_DEV_ITEM, SEQUENCIAL_PRODUTO) VALUES (%1, %2, %3)")
             .arg(ild).arg(item).arg(l.produto));
    exec(receivedLotSql(id, "D", "ID_ITEM_LOTE_DEVOLUCAO", ild, l.produto, l.peso, l.quantidade,
                        l.dataImpressa, l.expedido, l.cancelado, l.saida, l.pesoExpedido));
    return id;
}

std::vector<Row> Est024Fixture::run(const char *file, const std::map<QString, Variant> &params)
{
    // The path depends on NOVRA_SOURCE_DIR. If the file cannot be opened, the failure is recorded
    // without stopping the test, and no rows are returned.
    QFile f(qEnvironmentVariable("NOVRA_SOURCE_DIR") + QStringLiteral("/src/reports/est024/sql/") +
            QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << f.fileName().toStdString();
        return {};
    }
    novra::db::Query q;
    q.setSqlText(QString::fromUtf8(f.readAll()));
    for (const auto &[name, value] : params)
        q.paramByName(name).setValue(value);
    q.open();
    std::vector<Row> rows;
    const QStringList names = q.fieldNames();
    for (q.first(); !q.eof(); q.next()) {
        Row r;
        for (const QString &n : names)
            r[n.toUpper()] = q.fieldByName(n).value();
        rows.push_back(r);
    }
    return rows;
}

std::vector<Row> Est024Fixture::relatorio(const Params &p)
{
    return run("Q_Relatorio.sql", {{QStringLiteral("ID_LINHA_PRODUCAO"), Variant::dbl(p.linha)},
                                   {QStringLiteral("DATA_BASE"), Variant::dateTime(p.dataBase)},
                                   {QStringLiteral("DATA_BASE_CONSUMO"), Variant::dateTime(p.dataBaseConsumo)},
                                   {QStringLiteral("DATA_INICIAL"), Variant::dateTime(p.dataInicial)},
                                   {QStringLiteral("DATA_FINAL"), Variant::dateTime(p.dataFinal)},
                                   {QStringLiteral("quebraEmpresa"), Variant::dbl(p.quebraEmpresa)}});
}

std::vector<Row> Est024Fixture::resumo(const Params &p)
{
    return run("Q_Resumo.sql", {{QStringLiteral("ID_LINHA_PRODUCAO"), Variant::dbl(p.linha)},
                                {QStringLiteral("DATA_BASE"), Variant::dateTime(p.dataBase)},
                                {QStringLiteral("DATA_BASE_CONSUMO"), Variant::dateTime(p.dataBaseConsumo)},
                                {QStringLiteral("DATA_INICIAL"), Variant::dateTime(p.dataInicial)},
                                {QStringLiteral("DATA_FINAL"), Variant::dateTime(p.dataFinal)}});
}

std::vector<Row> Est024Fixture::recepcaoCompra(double data, int empresa, double dataBaseConsumo)
{
    return run("Q_RecepcaoCompra.sql", {{QStringLiteral("data_inicial"), Variant::dateTime(data)},
                                        {QStringLiteral("data_final"), Variant::dateTime(data)},
                                        {QStringLiteral("codigo_empresa"), Variant::dbl(empresa)},
                                        {QStringLiteral("data_base_consumo"), Variant::dateTime(dataBaseConsumo)}});
}

std::vector<Row> Est024Fixture::resumoRecepcaoCompra(double dataInicial, double dataFinal, int empresa,
                                                     double dataBaseConsumo)
{
    return run("Q_ResumoRecepcaoCompra.sql",
               {{QStringLiteral("DATA_INICIAL"), Variant::dateTime(dataInicial)},
                {QStringLiteral("DATA_FINAL"), Variant::dateTime(dataFinal)},
                {QStringLiteral("CODIGO_EMPRESA"), Variant::dbl(empresa)},
                {QStringLiteral("DATA_BASE_CONSUMO"), Variant::dateTime(dataBaseConsumo)}});
}

// Rows that have DATA_ABATE must match dataAbate, while rows without that column pass this check.
// A given empresa also drops rows whose company is NULL. Rows with the same TIPO_PECA overwrite
// one another, so the last such row is kept.
std::map<int, Row> Est024Fixture::byPiece(const std::vector<Row> &rows, double dataAbate, int especie,
                                          std::optional<int> empresa)
{
    std::map<int, Row> out;
    for (const Row &r : rows) {
        if (r.count(QStringLiteral("DATA_ABATE")) && num(r, "DATA_ABATE") != dataAbate)
            continue;
        if (num(r, "ID_ESPECIE_GADO") != especie)
            continue;
        if (empresa && (isNull(r, "CODIGO_EMPRESA") || num(r, "CODIGO_EMPRESA") != *empresa))
            continue;
        out[int(num(r, "TIPO_PECA"))] = r;
    }
    return out;
}

// A missing column records a failure without stopping the test and yields -999999.
double num(const Row &r, const char *column)
{
    const auto it = r.find(QString::fromLatin1(column));
    if (it == r.end()) {
        ADD_FAILURE() << "no column " << column;
        return -999999;
    }
    return it->second.toDouble();
}

// A missing column records a failure and yields the marker text "<no column>".
QString text(const Row &r, const char *column)
{
    const auto it = r.find(QString::fromLatin1(column));
    if (it == r.end()) {
        ADD_FAILURE() << "no column " << column;
        return QStringLiteral("<no column>");
    }
    return it->second.toString();
}

// A missing column records a failure and reads as not null.
bool isNull(const Row &r, const char *column)
{
    const auto it = r.find(QString::fromLatin1(column));
    if (it == r.end()) {
        ADD_FAILURE() << "no column " << column;
        return false;
    }
    return it->second.isNull();
}

} // namespace est024_test
