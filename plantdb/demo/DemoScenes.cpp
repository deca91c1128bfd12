// Stock scenes: on the last days of the history, a few labels of each kind
// the stock report groups by or tells apart, so that every grouping has main
// rows whose detail lists are not empty. They draw from a random stream of
// their own, so the history before them stays as it is; nothing here is
// slaughtered or printed on the quartered-pieces showcase dates.
#include "DemoCalendar.h"
#include "DemoContext.h"

namespace novra::plantdb::demo {

namespace {

const Place kEstocagem{ids::kMatriz, ids::kAlmoxMatriz, ids::kCamEstocagem, 1234};           // full address structure
const Place kResfriamento1{ids::kMatriz, ids::kAlmoxMatriz, ids::kCamResfriamento1, 1234};   // no addresses
const Place kResfriamento2{ids::kMatriz, ids::kAlmoxMatriz, ids::kCamResfriamento2, 1234};   // rails, no structure
const Place kSequestro{ids::kMatriz, ids::kAlmoxMatriz, ids::kCamSequestro, 1234};           // not for sale
const Place kDocaMatriz{ids::kMatriz, ids::kAlmoxMatriz, {}, 1234};                           // outside any chamber
const Place kExpedicao{ids::kMatriz, ids::kAlmoxExpedicao, {}, 1234};
const Place kCamaraFilial{ids::kFilial, ids::kAlmoxFilial, ids::kCamFilial, 2468};           // no chamber part in the structure
const Place kTunel{ids::kFilial, ids::kAlmoxFilial, ids::kCamTunel, 2468};                   // chamber without number
const Place kAlmoxAntigo{ids::kFilial, ids::kAlmoxAntigo, {}, 2468};                          // inactive warehouse
const Place kBoaEsperanca{ids::kBoaEsperanca, ids::kAlmoxBoaEsperanca, ids::kCamBoaEsperanca, 3579};   // street and column only

// Sales orders by destination lot format: 1 'AAMMDD-PPPP-SSS', 3 'DDMMAAAA/SSS',
// 5 'PPPP.AAMMDD.SSS'; order 6 has no customer reference, 7 is Boa Esperança's.
constexpr int kOrdemMercado = 1, kOrdemEuropa = 3, kOrdemChina = 5, kOrdemSemReferencia = 6, kOrdemBoaEsperanca = 7;

class Scenes {
public:
    explicit Scenes(Context &ctx) : ctx_(ctx), rng_(0x4553543033000000ull ^ ctx.options.seed), tables_(ctx)
    {
        const double last = dayNumber(lastDay());
        d0_ = last - 3;
        d1_ = last - 2;
        d2_ = last - 1;
        d3_ = last;
    }

    void run()
    {
        slaughter();
        reception();
        cuts();
        offalAndByProducts();
        gone();
    }

private:
    struct Carcass {
        CarcassPlace place;
        int64_t carcaca, registro;
        int especie;
        bool once;
        double peso;
        double weighed;
    };

    enum class Hanging { Quartered, InChamber, NotReleased };

    int64_t slaughterLot(const CarcassPlace &p, int animals)
    {
        sequencia_ = 0;
        return ctx_.addSlaughterLot(p.empresa, p.linhaProducao, 502, d0_, 2, 7, animals);
    }

    // A weighed and registered carcass; linhaB and nomenclaturaB classify band 2 apart.
    Carcass carcass(const CarcassPlace &p, int64_t lot, int especie, double peso1, double peso2, int linha,
                    OptInt linhaB, int nomenclatura, OptInt nomenclaturaB)
    {
        const bool once = especie == ids::kBubalino;
        const int64_t cp = ctx_.nextCarcaca++;
        const double weighed = d0_ + 0.32 + (++sequencia_) * 0.002;
        ctx_.carcacaPesagem.row(cp, lot, int64_t(especie), int64_t(sequencia_), roundWeight(peso1 + (once ? peso2 : 0)),
                                once ? OptReal() : OptReal(peso2), weighed);
        const int64_t reg = ctx_.nextRegistro++;
        ctx_.registro.row(reg, cp, d0_, int64_t(sequencia_), null, int64_t(linha), linhaB, int64_t(nomenclatura),
                          nomenclaturaB);
        return {p, cp, reg, especie, once, peso1 + peso2, weighed};
    }

    // The carcass's own label; `nomenclatura` is what the label carries, if anything.
    void hang(const Carcass &c, Hanging state, OptInt nomenclatura)
    {
        Label g = carcassLabel(c.place, c.especie, c.carcaca, d0_, c.once, c.peso, c.weighed);
        g.nomenclatura = nomenclatura;
        if (state == Hanging::NotReleased)
            g.liberadoEntrada = 0;
        if (state == Hanging::Quartered) {
            g.liberadoSaida = 1;
            g.dataSaida = quarteredAt();
        }
        ctx_.addLabel(g);
    }

    double quarteredAt() const { return d1_ + 0.3 + sequencia_ * 0.003; }

    // A quarter lot cut the day after slaughter, kept in the carcass's chamber.
    void quarter(const Carcass &c, int banda, int tipoPeca, int produto, double peso)
    {
        const double at = quarteredAt() + banda * 0.0004;
        Label q;
        q.empresa = c.place.empresa;
        q.produto = produto;
        q.almoxarifado = c.place.almoxarifado;
        q.camara = c.place.camara;
        address(q, rng_.between(0, 99), 0);
        q.linhaProducao = c.place.linhaProducao;
        q.especie = c.especie;
        q.carcaca = c.carcaca;
        q.dataAbate = d0_;
        q.quantidade = c.once ? 2 : 1;
        q.peso = peso;
        q.dataProducao = at;
        q.dataEtiqueta = at;
        q.dataImpressa = d0_;
        q.dataValidade = d1_ + 15;
        q.sif = c.place.sif;
        q.conservacao = 1;
        const int64_t id = ctx_.addLabel(q);
        ctx_.addQuartering(id, c.registro, c.carcaca, banda, tipoPeca, produto, at, OptReal());
    }

    void slaughter()
    {
        const CarcassPlace matriz{ids::kMatriz, ids::kAlmoxMatriz, ids::kCamResfriamento2, ids::kAbateMatriz, 1234};
        const CarcassPlace filial{ids::kFilial, ids::kAlmoxFilial, ids::kCamTunel, ids::kAbateFilial, 2468};
        int64_t lot = slaughterLot(matriz, 4);
        // Band 2 classified on a second slaughter line and nomenclature.
        const Carcass a = carcass(matriz, lot, ids::kBovinoMacho, 131.4, 129.8, 1, 4, 2, 6);
        hang(a, Hanging::Quartered, 2);
        quarter(a, 1, 1, ids::kTraseiroBoi, 62.4);
        quarter(a, 1, 3, ids::kDianteiroBoi, 50.1);
        quarter(a, 2, 1, ids::kTraseiroBoi, 61.8);
        quarter(a, 2, 3, ids::kDianteiroBoi, 49.7);
        // Classified on one line only: band 2 falls back to it.
        const Carcass b = carcass(matriz, lot, ids::kBovinoFemea, 112.6, 110.9, 2, {}, 3, {});
        hang(b, Hanging::Quartered, 3);
        quarter(b, 1, 4, ids::kTrPaVaca, 69.3);
        quarter(b, 2, 3, ids::kDianteiroVaca, 41.2);
        // Still hanging: one released into the chamber, one not yet released.
        hang(carcass(matriz, lot, ids::kBovinoMacho, 127.15, 126.35, 1, {}, 1, {}), Hanging::InChamber, 1);
        hang(carcass(matriz, lot, ids::kBovinoFemea, 104.2, 103.75, 2, {}, 4, {}), Hanging::NotReleased, 4);
        // A buffalo weighed once whose label carries no nomenclature.
        lot = slaughterLot(filial, 1);
        hang(carcass(filial, lot, ids::kBubalino, 243.35, 0, 3, {}, 5, {}), Hanging::InChamber, {});
    }

    // Boa Esperança receives a quarter with no quartering record of this plant.
    void reception()
    {
        const int64_t rec = ctx_.nextRecepcao++;
        ctx_.recepcao.row(rec, int64_t(ids::kBoaEsperanca), int64_t(502), int64_t(48001), d1_ + 0.4);
        const int64_t item = ctx_.nextItemRecepcao++;
        ctx_.itemRecepcao.row(item, rec, int64_t(ids::kTraseiroBoi), 1.0, 58.35);
        Label l;
        l.operacao = "R";
        l.empresa = ids::kBoaEsperanca;
        l.produto = ids::kTraseiroBoi;
        l.almoxarifado = kBoaEsperanca.almoxarifado;
        l.camara = kBoaEsperanca.camara;
        address(l, 3, 0);
        l.peso = 58.35;
        l.dataProducao = d0_;
        l.dataEtiqueta = d1_ + 0.45;
        l.dataImpressa = d0_;
        l.dataAbate = d0_;
        l.dataValidade = d0_ + 15;
        l.sif = kBoaEsperanca.sif;
        l.especieMovimento = "REC";
        l.conservacao = 1;
        l.itemRecepcao = item;
        ctx_.addLabel(l);
    }

    Label box(const Place &where, int produto, double day)
    {
        const double peso = roundWeight(ctx_.products.at(produto).pesoPadrao * rng_.between(0.9, 1.1));
        return boxLabel(ctx_, where, produto, day, rng_.between(0.3, 0.7), peso, rng_.between(2, 12));
    }

    // Stores the box at the index-th address of its chamber, on a pallet when one is given.
    void address(Label &l, int index, int64_t pallet)
    {
        if (!l.camara)
            return;
        const auto &list = ctx_.addresses[size_t(*l.camara)];
        if (list.empty())
            return;
        l.endereco = list[size_t(index) % list.size()];
        if (pallet > 0)
            l.pallet = pallet;
    }

    int64_t separationLot(double day, int sequencia)
    {
        const int64_t id = ctx_.nextLoteSeparacao++;
        ctx_.loteSeparacao.row(id, day, int64_t(sequencia));
        return id;
    }

    // Stores the box; with a separation lot, through a pre-label and automatic production.
    int64_t add(const Label &b, int64_t loteSeparacao = 0)
    {
        const int64_t id = ctx_.addLabel(b);
        if (loteSeparacao > 0) {
            const int64_t pre = ctx_.nextPreEtiqueta++;
            ctx_.preEtiqueta.row(pre, *b.tabelaPcp, int64_t(b.produto), loteSeparacao);
            ctx_.producaoAutomatica.row(ctx_.nextProducaoAutomatica++, id, pre);
        }
        return id;
    }

    void cuts()
    {
        const int64_t lotMercado = separationLot(d1_, 1), lotEuropa = separationLot(d1_, 2),
                      lotChina = separationLot(d1_, 3);
        // Matriz, chamber with the full address structure.
        const int64_t pallet = ctx_.newPallet();
        for (int i = 0; i < 3; ++i) {   // the third box labelled the next day
            Label b = box(kEstocagem, 20, d1_);
            tables_.link(b, true, kOrdemMercado);
            address(b, i, i < 2 ? pallet : 0);
            if (i == 2)
                b.dataEtiqueta = d2_ + 0.31;
            add(b, i < 2 ? lotMercado : 0);
        }
        for (int i = 0; i < 2; ++i) {
            Label b = box(kEstocagem, 22, d1_);
            tables_.link(b, true, kOrdemEuropa);
            address(b, 3 + i, pallet);
            add(b, lotEuropa);
        }
        for (int i = 0; i < 2; ++i) {   // an item without traceability code; one box left without address
            Label b = box(kEstocagem, 21, d1_);
            tables_.link(b, false, {});
            if (i == 0)
                address(b, 5, 0);
            add(b);
        }
        Label blocked = box(kEstocagem, 23, d1_);
        tables_.link(blocked, true, {});
        address(blocked, 6, pallet);
        blocked.bloqueado = 1;
        add(blocked);
        for (int i = 0; i < 2; ++i) {   // one production day, two validity dates (one box relabelled)
            Label b = box(kEstocagem, 24, d1_);
            tables_.link(b, true, kOrdemSemReferencia);
            address(b, 7 + i, 0);
            if (i == 1)
                b.dataValidade = d1_ + 180;
            add(b);
        }
        // Staged at the expedition warehouse: the same item and order as the chamber's picanha.
        Label staged = box(kExpedicao, 20, d1_);
        tables_.link(staged, true, kOrdemMercado);
        add(staged);

        // Filial: the same product and day under another SIF.
        const int64_t palletFilial = ctx_.newPallet();
        for (int i = 0; i < 2; ++i) {
            Label b = box(kCamaraFilial, 20, d1_);
            tables_.link(b, true, kOrdemChina);
            address(b, i, palletFilial);
            add(b, lotChina);
        }
        for (int i = 0; i < 2; ++i) {
            Label b = box(kCamaraFilial, 26, d1_);
            tables_.link(b, true, {});
            address(b, 2 + i, i == 0 ? palletFilial : 0);
            add(b);
        }
        for (int i = 0; i < 2; ++i) {
            Label b = box(kTunel, 28, d2_);
            tables_.link(b, true, {});
            if (i == 1)
                b.especieMovimento = "REP";
            add(b);
        }

        // Boa Esperança: a company without traceability mask.
        const int64_t palletBoaEsperanca = ctx_.newPallet();
        for (int i = 0; i < 2; ++i) {
            Label b = box(kBoaEsperanca, 27, d2_);
            tables_.link(b, true, kOrdemBoaEsperanca);
            address(b, i, i == 0 ? palletBoaEsperanca : 0);
            add(b);
        }
        Label untraced = box(kBoaEsperanca, 29, d2_);
        tables_.link(untraced, false, {});
        address(untraced, 2, 0);
        add(untraced);
    }

    void offalAndByProducts()
    {
        for (int produto : {30, 30, 31})
            add(box(kResfriamento1, produto, d2_));
        Label rabo = box(kResfriamento2, 33, d2_);
        address(rabo, 1, 0);
        add(rabo);
        add(box(kSequestro, 32, d2_));
        Label moved = box(kSequestro, 34, d1_);
        moved.especieMovimento = "TRF";
        add(moved);
        for (int produto : {40, 40, 41})
            add(box(kDocaMatriz, produto, d2_));
        add(box(kAlmoxAntigo, 42, d0_));
    }

    // Labels no longer in stock, with and without their exit date.
    void gone()
    {
        Label shipped = box(kEstocagem, 20, d1_);
        tables_.link(shipped, true, kOrdemMercado);
        shipped.expedido = 1;
        shipped.dataSaida = d3_ + 0.4;
        shipped.itemPedidoLote = ctx_.addShipment(kOrdemMercado, d3_ + 0.4);
        add(shipped);

        Label shippedUndated = box(kEstocagem, 22, d1_);
        tables_.link(shippedUndated, true, kOrdemEuropa);
        shippedUndated.expedido = 1;
        shippedUndated.itemPedidoLote = ctx_.addShipment(kOrdemEuropa, d2_ + 0.6);
        add(shippedUndated);

        Label cancelled = box(kEstocagem, 21, d1_);
        tables_.link(cancelled, false, {});
        cancelled.cancelado = 1;
        cancelled.dataSaida = d2_ + 0.5;
        add(cancelled);

        Label cancelledUndated = box(kResfriamento1, 30, d2_);
        cancelledUndated.cancelado = 1;
        add(cancelledUndated);
    }

    Context &ctx_;
    Rng rng_;
    ProductionTables tables_;
    double d0_ = 0, d1_ = 0, d2_ = 0, d3_ = 0;
    int sequencia_ = 0;
};

} // namespace

void addStockScenes(Context &ctx)
{
    Scenes(ctx).run();
}

} // namespace novra::plantdb::demo
