#pragma once
// Shared state of one demo-plant generation: the random stream, the prepared
// inserts and the running ids.
#include "Inserter.h"
#include "Rng.h"
#include "plantdb/PlantDb.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace novra::plantdb::demo {

using OptInt = std::optional<int64_t>;
using OptReal = std::optional<double>;

// Master data the flow refers to.
namespace ids {
// companies
inline constexpr int kMatriz = 1, kFilial = 2, kBoaEsperanca = 3;
// product lines (NOVRA_VEN.LINHA)
inline constexpr int kLinhaQuartos = 1, kLinhaDesossa = 2, kLinhaMiudos = 3, kLinhaSub = 4;
// products
inline constexpr int kMeiaCarcaca = 1;
inline constexpr int kTraseiroBoi = 2, kTraseiroVaca = 3, kPaBoi = 4, kPaVaca = 5, kDianteiroBoi = 6,
                     kDianteiroVaca = 7, kTrPaBoi = 8, kTrPaVaca = 9, kBandaBoi = 10, kBandaVaca = 11;
inline constexpr int kQuartoSemClassificacao = 12;   // no piece type
inline constexpr int kTraseiroMisto = 13;            // sex neither M nor F
inline constexpr int kFirstCut = 20, kLastCut = 29;
inline constexpr int kFirstOffal = 30, kLastOffal = 34;
inline constexpr int kFirstByProduct = 40, kLastByProduct = 42;
// cattle species
inline constexpr int kBovinoMacho = 1, kBovinoFemea = 2, kBubalino = 3, kVitelo = 4;
// production lines (NOVRA_PCP.LINHA_PRODUCAO)
inline constexpr int kAbateMatriz = 1, kDesossaMatriz = 2, kMiudosMatriz = 3, kAbateFilial = 4,
                     kDesossaFilial = 5, kDesossaBoaEsperanca = 6, kQuarteioBoaEsperanca = 7;
// warehouses and chambers
inline constexpr int kAlmoxMatriz = 11, kAlmoxExpedicao = 12, kAlmoxFilial = 21, kAlmoxAntigo = 22,
                     kAlmoxBoaEsperanca = 31;
inline constexpr int kCamResfriamento1 = 1, kCamResfriamento2 = 2, kCamEstocagem = 3, kCamSequestro = 4,
                     kCamFilial = 5, kCamTunel = 6, kCamBoaEsperanca = 7;
} // namespace ids

struct Label {
    int64_t id = 0;
    const char *tipo = "E";
    const char *operacao = "E";
    int empresa = 0;
    int produto = 0;
    OptInt almoxarifado, camara, endereco, pallet, linhaProducao, especie, carcaca;
    OptReal dataAbate;
    OptInt numeroCaixa;
    double quantidade = 1;
    double peso = 0;
    OptReal pesoExpedido;
    double dataProducao = 0;
    OptReal dataValidade;
    double dataEtiqueta = 0;
    OptReal dataImpressa, dataSaida;
    OptInt ordemVenda, sif;
    const char *especieMovimento = "PRD";
    OptInt conservacao, tabelaPcp, itemTabelaPcp, nomenclatura;
    int cancelado = 0, expedido = 0, liberadoEntrada = 1, liberadoSaida = 0, bloqueado = 0;
    OptInt itemPedidoLote, itemRecepcao, itemLoteDevolucao;
};

// Where a carcass was slaughtered and hangs.
struct CarcassPlace {
    int empresa, almoxarifado, camara, linhaProducao, sif;
};

// Weights are kept to the gram: a sum of two weights must not carry binary noise.
inline double roundWeight(double kg) { return std::round(kg * 1000.0) / 1000.0; }

// The 'G' label of a carcass hanging in a chamber: quantity 1 for species
// weighed once, 2 (two halves) otherwise.
Label carcassLabel(const CarcassPlace &where, int especie, int64_t carcaca, double dataAbate, bool once,
                   double peso, double weighed);

// What a box label takes from its product.
struct ProductInfo {
    std::string classificacao;
    int conservacao = 0;
    int diasValidade = 0;
    double pesoPadrao = 0;
};

// The traceability code of a production-table item: company, day, product.
QString traceabilityCode(int empresa, double day, int produto);

class Context {
public:
    Context(sqlite3 *db, const DemoOptions &options);

    sqlite3 *db;
    DemoOptions options;
    Rng rng;

    // Running ids (the next free one of each table).
    int64_t nextLabel = 1, nextQuarteio = 1, nextRegistro = 1, nextCarcaca = 1, nextLoteAbate = 1,
            nextOrdemCompra = 1, nextPesagemDesossa = 1, nextItemPedidoLote = 1, nextTabelaPcp = 1,
            nextItemTabelaPcp = 1, nextPreEtiqueta = 1, nextProducaoAutomatica = 1, nextLoteSeparacao = 1,
            nextRecepcao = 1, nextItemRecepcao = 1, nextBoletim = 1, nextBoletimItem = 1,
            nextItemLoteDevolucao = 1, nextNumeroCaixa = 1, nextPallet = 1;
    int64_t numeroLote[4] = {0, 0, 0, 0};   // slaughter lot numbers per company
    // Labels the stock report lists with no filter: boxes neither cancelled nor
    // shipped, items of kind 'G' also released in and not yet released out.
    int64_t inStock = 0;

    // Assigns the id when 0 and returns it. Stores what the plant stores:
    // the production day without its time, weights to the gram.
    int64_t addLabel(Label label);
    int64_t addShipment(int64_t ordemVenda, double when);
    int64_t addQuartering(int64_t lote, int64_t registro, int64_t carcaca, int banda, OptInt tipoPeca,
                          int produto, double when, OptReal estorno);
    void addDeboningWeighing(int64_t lote, double peso, double when);
    // A purchase order of cattle bought `daysBefore` the slaughter and its one
    // slaughter lot; returns the lot.
    int64_t addSlaughterLot(int empresa, int linhaProducao, int64_t fornecedor, double day, int daysBefore,
                            int sequencia, int animals);
    // Starts a new pallet and returns its id.
    int64_t newPallet();

    Inserter lote, quarteio, registro, carcacaPesagem, loteAbate, ordemCompra, pesagemDesossa, itemPedidoLote,
        tabelaPcp, itemTabelaPcp, preEtiqueta, producaoAutomatica, loteSeparacao, recepcao, itemRecepcao,
        boletim, boletimItem, itemLoteDevolucao;

    // Master data used by the flow: sales orders per company, addresses per chamber.
    std::vector<std::vector<int64_t>> orders = std::vector<std::vector<int64_t>>(4);
    std::vector<std::vector<int64_t>> addresses = std::vector<std::vector<int64_t>>(8);
    std::map<int, ProductInfo> products;
};

// Where a box is kept.
struct Place {
    int empresa, almoxarifado;
    OptInt camara;
    int sif;
};

// A box of `produto` produced on `day` and labelled `labelTime` later, with
// its product's conservation type and validity; not yet stored.
Label boxLabel(Context &ctx, const Place &where, int produto, double day, double labelTime, double peso,
               int pieces);

// Production tables (one per company and day) and their items (one per
// product), made on first use; boxes of cuts point to both.
class ProductionTables {
public:
    explicit ProductionTables(Context &ctx) : ctx_(ctx) {}
    int64_t table(int empresa, double day);
    // The item of a product on a table; `traced` and `ordem` only count when it is new.
    int64_t item(int64_t table, int empresa, int produto, double day, bool traced, OptInt ordem);
    OptInt orderOf(int64_t item) const;
    // Links a box to its table and item, taking the item's sales order.
    void link(Label &box, bool traced, OptInt ordem);

private:
    Context &ctx_;
    std::map<std::pair<int, int64_t>, int64_t> tables_;
    std::map<std::pair<int64_t, int>, int64_t> items_;
    std::map<int64_t, OptInt> orders_;
};

// Fills companies, users, warehouses, chambers, products and every other
// table the flow refers to.
void addMasterData(Context &ctx);
// The regular daily life of the plant over `days` days ending on lastDay().
void addDailyFlow(Context &ctx, int days);
// The fixed-date showcase of every quartered-pieces case.
void addShowcase(Context &ctx);
// Stock rows of every kind the stock report groups by, on the last days of
// the history, with a random stream of their own.
void addStockScenes(Context &ctx);
// Boxes in stock, `count` of them, produced over the last year.
void addStock(Context &ctx, int64_t count);
// Stores the role password hash and writes the password file.
void addRolePassword(Context &ctx);

} // namespace novra::plantdb::demo
