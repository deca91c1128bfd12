#pragma once
// A plant database with only the master rows the quartered-pieces
// statements need, helpers that add slaughter, quartering, shipping,
// deboning and receptions, and a runner for the report's statements.
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace est024_test {

// Master data of the fixture.
inline constexpr int kEmpresa1 = 1, kEmpresa2 = 2;
inline constexpr int kLinha1 = 11, kLinha2 = 22;                     // lines of companies 1 and 2
inline constexpr int kMacho = 1, kBubalino = 3, kViteloUsemEtiqueta = 4;  // band by band, once, band by band
inline constexpr int kTraseiro = 101, kPa = 102, kDianteiro = 103, kTrPa = 104, kBanda = 106;
inline constexpr int kSemTipoPeca = 107, kSexoOutro = 108, kDesossado = 109;

double day(int y, int m, int d);          // day count of a date
double at(int y, int m, int d, int hour, int minute = 0);

struct Carcass {
    long long carcaca, registro;
    int linha, especie;
    double dataAbate;
};

using Row = std::map<QString, novra::db::Variant>;

class Est024Fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void exec(const QString &sql);

    // A carcass slaughtered on a line, with its registration and its 'G' label
    // (quantity 2 for species weighed band by band, 1 for species weighed once).
    Carcass carcass(int linha, int especie, double dataAbate, const char *motivo = nullptr);
    // A quarter lot cut from a band; returns the lot id.
    long long quarter(const Carcass &c, int banda, int produto, double peso, double when,
                      std::optional<int> tipoPecaQuarteio = std::nullopt, std::optional<double> estorno = std::nullopt,
                      double quantidade = 1);
    void ship(long long lote, double when, std::optional<double> pesoExpedido);
    void debone(long long lote, double peso, double when);

    // A received ('REC') or returned ('DEV') lot printed on dataImpressa.
    struct Received {
        int empresa;
        int produto;
        double peso;
        double quantidade = 1;
        double dataImpressa = 0;
        int expedido = 0, cancelado = 0;
        std::optional<double> saida, pesoExpedido;
    };
    long long reception(const Received &lot, long long documento);   // documento: id of the reception
    long long customerReturn(const Received &lot, long long boletim); // boletim: id of the occurrence

    struct Params {
        int linha = 0;
        double dataInicial = 0, dataFinal = 0, dataBase = 0, dataBaseConsumo = 0;
        int quebraEmpresa = 0;
    };
    std::vector<Row> relatorio(const Params &p);
    std::vector<Row> resumo(const Params &p);
    std::vector<Row> recepcaoCompra(double data, int empresa, double dataBaseConsumo);
    std::vector<Row> resumoRecepcaoCompra(double dataInicial, double dataFinal, int empresa, double dataBaseConsumo);

    // Rows of one company (0: no split), date and species, keyed by piece type.
    static std::map<int, Row> byPiece(const std::vector<Row> &rows, double dataAbate, int especie,
                                      std::optional<int> empresa = std::nullopt);

    sqlite3 *db_ = nullptr;

private:
    std::vector<Row> run(const char *file, const std::map<QString, novra::db::Variant> &params);

    QTemporaryDir dir_;
    std::unique_ptr<novra::db::Database> database_;
    long long nextId_ = 1000;
};

double num(const Row &r, const char *column);
QString text(const Row &r, const char *column);
bool isNull(const Row &r, const char *column);

} // namespace est024_test
