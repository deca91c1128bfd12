#pragma once
// Shared state of one demo-plant generation: the random stream, the prepared
// inserts and the running ids.
#include "Inserter.h"
#include "Rng.h"
#include "plantdb/PlantDb.h"

#include <cstdint>
#include <optional>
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

// The 'G' label of a carcass hanging in a chamber: quantity 1 for species
// weighed once, 2 (two halves) otherwise.
Label carcassLabel(const CarcassPlace &where, int especie, int64_t carcaca, double dataAbate, bool once,
                   double peso, double weighed);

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

    int64_t addLabel(Label label);           // assigns the id when 0; returns it
    int64_t addShipment(int64_t ordemVenda, double when);
    int64_t addQuartering(int64_t lote, int64_t registro, int64_t carcaca, int banda, OptInt tipoPeca,
                          int produto, double when, OptReal estorno);
    void addDeboningWeighing(int64_t lote, double peso, double when);

    Inserter lote, quarteio, registro, carcacaPesagem, loteAbate, ordemCompra, pesagemDesossa, itemPedidoLote,
        tabelaPcp, itemTabelaPcp, preEtiqueta, producaoAutomatica, loteSeparacao, recepcao, itemRecepcao,
        boletim, boletimItem, itemLoteDevolucao;

    // Master data used by the flow: sales orders per company, addresses per chamber.
    std::vector<std::vector<int64_t>> orders = std::vector<std::vector<int64_t>>(4);
    std::vector<std::vector<int64_t>> addresses = std::vector<std::vector<int64_t>>(8);
};

// Fills companies, users, warehouses, chambers, products and every other
// table the flow refers to.
void addMasterData(Context &ctx);
// The regular daily life of the plant over `days` days ending on lastDay().
void addDailyFlow(Context &ctx, int days);
// The fixed-date showcase of every quartered-pieces case.
void addShowcase(Context &ctx);
// Stores the role password hash and writes the password file.
void addRolePassword(Context &ctx);

} // namespace novra::plantdb::demo
