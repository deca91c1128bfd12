#pragma once
// A small plant with the masters the EST03 statements read and a helper
// that adds labels; the plant's clock stands still at kAgora.
#include "Est03Harness.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

struct sqlite3;

namespace est03_test {

// Masters: companies 1 and 2; warehouses 10 (company 1), 20 (company 2),
// 30 (company 3, which has no company row); chambers id 1 (code 5, number 5,
// available) and id 2 (code 6, no number, not for sale); lines 1 (code 10)
// and 2 (code 20); products 100 'CCO' and 200 'CSO' of line 1, 300 'MIU' and
// 400 'SUB' of line 2; sales orders 0 and 7.
inline const double kHoje = dia(2026, 12, 16);
inline const double kAgora = kHoje + 10.0 / 24;

struct Etiqueta {
    int produto = 100;
    const char *tipo = "E";
    std::optional<double> peso = 10;
    double quantidade = 1;
    std::optional<int> camara = std::nullopt;   // ID_CAMARA
    int almoxarifado = 10;
    double producao = kHoje - 5;
    std::optional<double> etiqueta = std::nullopt;   // DATA_ETIQUETA, default: production day 08:00
    std::optional<double> validade = std::nullopt;
    std::optional<int> ordem = std::nullopt;
    std::optional<int> sif = std::nullopt;
    int bloqueado = 0, cancelado = 0, expedido = 0;
    std::optional<double> saida = std::nullopt;
    int liberadoEntrada = 1, liberadoSaida = 0;
    std::optional<int> endereco = std::nullopt, pallet = std::nullopt, itemTabela = std::nullopt,
                       tabela = std::nullopt, nomenclatura = std::nullopt, carcaca = std::nullopt;
    int numeroCaixa = 0;                // 0: the label's id
};

// Every filter in use, with values that differ from a default panel's.
void busy(novra::est03::Est03Filtros &f, novra::est03::Est03Estado &e);

class Est03Fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void exec(const QString &sql);
    long long label(const Etiqueta &e);

    // Ids of the rows of an open query, by column.
    static QList<double> column(novra::db::Query &q, const char *name);
    // Rows of an open query, walked: a report query reads forward, so its
    // record count is only what it has read so far.
    static int rowCount(novra::db::Query &q);
    // The row of an open query whose columns match, or fails.
    static bool seek(novra::db::Query &q, const std::map<QString, QString> &key);

    Est03Harness h;
    sqlite3 *db_ = nullptr;

private:
    QTemporaryDir dir_;
    std::unique_ptr<novra::db::Database> database_;
    long long nextId_ = 1;
};

} // namespace est03_test
