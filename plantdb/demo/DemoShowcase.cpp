// The quartered-pieces showcase: on two reserved slaughter dates, one case of
// each kind the movement report must get right. docs/plant-database.md lists
// the cases and the figures they give.
#include "DemoCalendar.h"
#include "DemoContext.h"

namespace novra::plantdb::demo {

namespace {

struct Plant {
    int empresa, linha, almox, camara, sif;
};

const Plant kMatriz{ids::kMatriz, ids::kAbateMatriz, ids::kAlmoxMatriz, ids::kCamResfriamento1, 1234};
const Plant kFilial{ids::kFilial, ids::kAbateFilial, ids::kAlmoxFilial, ids::kCamTunel, 2468};

class Showcase {
public:
    explicit Showcase(Context &ctx) : ctx_(ctx) {}

    void run()
    {
        const double a = dayNumber(showcaseDay());
        const double b = dayNumber(showcaseSecondDay());
        const double at8 = 8.0 / 24, at9 = 9.0 / 24, at10 = 10.0 / 24, at15 = 15.0 / 24;

        // Matriz, first day
        int64_t lot = slaughterLot(kMatriz, a, 4);
        // A male weighed band by band, quartered next day. Band 1: the hindquarter is
        // shipped, the forequarter deboned in three weighings, the flank kept.
        Carcass c1 = carcass(kMatriz, a, lot, ids::kBovinoMacho, 130.0, 128.0, a + 1 + at8);
        quarter(c1, 1, 1, ids::kTraseiroBoi, 62.0, a + 1 + at8, Fate::shipped(a + 2 + at10, 61.5));
        quarter(c1, 1, 3, ids::kDianteiroBoi, 50.0, a + 1 + at8, Fate::deboned(a + 2 + at9, {20.0, 15.5, 14.0}));
        quarter(c1, 1, 2, ids::kPaBoi, 18.0, a + 1 + at8, Fate::kept());
        // Band 2: TR+PA kept; a forequarter quartered by mistake, reversed and cut again.
        quarter(c1, 2, 4, ids::kTrPaBoi, 79.0, a + 1 + at9, Fate::kept());
        quarter(c1, 2, 3, ids::kDianteiroBoi, 49.0, a + 1 + at9, Fate::reversed(a + 1 + at10));
        quarter(c1, 2, 3, ids::kDianteiroBoi, 49.0, a + 1 + at10 + 0.02, Fate::kept());
        // A male whose band 1 is quartered after the production base date and its
        // hindquarter shipped before the end of the consumption base date.
        Carcass c2 = carcass(kMatriz, a, lot, ids::kBovinoMacho, 126.0, 125.0, a + 3 + at8);
        quarter(c2, 1, 1, ids::kTraseiroBoi, 63.0, a + 3 + at8, Fate::shipped(a + 3 + at15, 63.0));
        quarter(c2, 1, 3, ids::kDianteiroBoi, 51.0, a + 3 + at8, Fate::kept());
        // A buffalo weighed once, not quartered yet, and one quartered (band 1, two pieces per lot).
        carcass(kMatriz, a, lot, ids::kBubalino, 250.0, 0.0);
        Carcass c4 = carcass(kMatriz, a, lot, ids::kBubalino, 240.0, 0.0, a + 1 + at8);
        quarter(c4, 1, 1, ids::kTraseiroBoi, 124.0, a + 1 + at8, Fate::kept());
        quarter(c4, 1, 3, ids::kDianteiroBoi, 100.0, a + 1 + at8, Fate::kept());
        // A female disqualified "GX": never to be quartered.
        carcass(kMatriz, a, lot, ids::kBovinoFemea, 110.0, 108.0, OptReal(), "GX");
        // A veal calf: a species with no quartering at all on this date.
        carcass(kMatriz, a, lot, ids::kVitelo, 70.0, 69.0);

        // Filial on the same date: two companies on one slaughter date.
        lot = slaughterLot(kFilial, a, 1);
        Carcass c7 = carcass(kFilial, a, lot, ids::kBovinoFemea, 112.0, 110.0, a + 1 + at8);
        quarter(c7, 1, 1, ids::kTraseiroVaca, 52.0, a + 1 + at8, Fate::kept());
        quarter(c7, 1, 3, ids::kDianteiroVaca, 42.0, a + 1 + at8, Fate::kept());
        // a lot of a product without piece type: the quartering's type (PA) counts
        quarter(c7, 1, 2, ids::kQuartoSemClassificacao, 15.0, a + 1 + at8, Fate::kept());
        quarter(c7, 2, 6, ids::kBandaVaca, 105.0, a + 1 + at9, Fate::deboned(a + 2 + at10, {50.0, 52.0}));

        // Matriz, second day: consumed only after the consumption base date.
        lot = slaughterLot(kMatriz, b, 1);
        Carcass c8 = carcass(kMatriz, b, lot, ids::kBovinoMacho, 122.0, 121.0, b + 1 + at8);
        quarter(c8, 1, 1, ids::kTraseiroBoi, 60.0, b + 1 + at8, Fate::deboned(b + 3 + at9, {58.0}));
        quarter(c8, 1, 3, ids::kDianteiroBoi, 48.0, b + 1 + at8, Fate::shipped(b + 4 + at10, 48.5));

        receptions(a, b);
    }

private:
    struct Carcass {
        Plant plant;
        double day;
        int especie;
        int64_t carcaca, registro;
        bool female, once;
    };

    struct Fate {
        enum Kind { Kept, Shipped, Deboned, Reversed } kind = Kept;
        double when = 0;
        double pesoExpedido = 0;
        std::vector<double> weighings;
        static Fate kept() { return {}; }
        static Fate shipped(double w, double peso) { return {Shipped, w, peso, {}}; }
        static Fate deboned(double w, std::vector<double> p) { return {Deboned, w, 0, std::move(p)}; }
        static Fate reversed(double w) { return {Reversed, w, 0, {}}; }
    };

    int64_t slaughterLot(const Plant &p, double day, int animals)
    {
        sequencia_ = 0;
        return ctx_.addSlaughterLot(p.empresa, p.linha, 501, day, 3, 9, animals);
    }

    // quarteredAt: when the carcass left its chamber to be quartered, if it did.
    Carcass carcass(const Plant &p, double day, int64_t lot, int especie, double peso1, double peso2,
                    OptReal quarteredAt = {}, const char *motivo = nullptr)
    {
        const bool once = especie == ids::kBubalino;
        const int64_t cp = ctx_.nextCarcaca++;
        const double weighed = day + 0.3 + (++sequencia_) * 0.001;
        ctx_.carcacaPesagem.row(cp, lot, int64_t(especie), int64_t(sequencia_), peso1,
                                once ? OptReal() : OptReal(peso2), weighed);
        const int64_t reg = ctx_.nextRegistro++;
        ctx_.registro.row(reg, cp, day, int64_t(sequencia_), motivo,
                          int64_t(especie == ids::kBovinoFemea ? 2 : once ? 3 : 1), null,
                          int64_t(especie == ids::kBovinoFemea ? 3 : once ? 5 : 1), null);
        Label g = carcassLabel({p.empresa, p.almox, p.camara, p.linha, p.sif}, especie, cp, day, once, peso1 + peso2,
                               weighed);
        if (motivo) {
            g.cancelado = 1;
            g.liberadoSaida = 1;
            g.dataSaida = day + 1.4;
        } else if (quarteredAt) {
            g.liberadoSaida = 1;
            g.dataSaida = *quarteredAt;
        }
        ctx_.addLabel(g);
        return {p, day, especie, cp, reg, especie == ids::kBovinoFemea, once};
    }

    void quarter(const Carcass &c, int banda, int tipoPeca, int produto, double peso, double at, const Fate &fate)
    {
        Label q;
        q.empresa = c.plant.empresa;
        q.produto = produto;
        q.almoxarifado = c.plant.almox;
        q.camara = c.plant.camara;
        q.linhaProducao = c.plant.linha;
        q.especie = c.especie;
        q.carcaca = c.carcaca;
        q.dataAbate = c.day;
        q.quantidade = c.once ? 2 : 1;
        q.peso = peso;
        q.dataProducao = at;
        q.dataEtiqueta = at;
        q.dataImpressa = c.day;
        q.sif = c.plant.sif;
        q.conservacao = 1;
        OptReal estorno;
        switch (fate.kind) {
        case Fate::Kept:
            break;
        case Fate::Shipped:
            q.expedido = 1;
            q.pesoExpedido = fate.pesoExpedido;
            q.dataSaida = fate.when;
            q.itemPedidoLote = ctx_.addShipment(ctx_.orders[size_t(c.plant.empresa)].front(), fate.when);
            break;
        case Fate::Deboned:
            q.cancelado = 1;
            q.dataSaida = fate.when + 0.01 * double(fate.weighings.size() - 1);
            break;
        case Fate::Reversed:
            q.cancelado = 1;
            q.dataSaida = fate.when;
            estorno = fate.when;
            break;
        }
        const int64_t id = ctx_.addLabel(q);
        for (size_t i = 0; i < fate.weighings.size(); ++i)
            ctx_.addDeboningWeighing(id, fate.weighings[i], fate.when + 0.01 * double(i));
        ctx_.addQuartering(id, c.registro, c.carcaca, banda, tipoPeca, produto, at, estorno);
    }

    // Boa Esperança buys quarters printed on the first day; Matriz gets one back from a customer.
    void receptions(double a, double b)
    {
        const int64_t rec = ctx_.nextRecepcao++;
        ctx_.recepcao.row(rec, int64_t(ids::kBoaEsperanca), int64_t(501), int64_t(49001), b + 0.4);
        struct Received {
            int produto;
            double peso;
            Fate fate;
        };
        const Received lots[] = {
            // shipped only after the consumption base date, 0.8 kg lighter: in stock, adjustment -0.8
            {ids::kTraseiroBoi, 60.0, Fate::shipped(a + 4 + 10.0 / 24, 59.2)},
            // deboned before the consumption base date
            {ids::kTraseiroBoi, 58.0, Fate::deboned(a + 2 + 9.0 / 24, {57.0})},
            // never listed: a sex other than M or F, and a product without piece type
            {ids::kTraseiroMisto, 57.0, Fate::kept()},
            {ids::kQuartoSemClassificacao, 55.0, Fate::kept()},
        };
        int64_t lastItem = 0;
        int lastProduto = 0;
        for (const Received &r : lots) {
            if (r.produto != lastProduto) {
                lastItem = ctx_.nextItemRecepcao++;
                ctx_.itemRecepcao.row(lastItem, rec, int64_t(r.produto), 1.0, r.peso);
                lastProduto = r.produto;
            }
            Label l;
            l.operacao = "R";
            l.empresa = ids::kBoaEsperanca;
            l.produto = r.produto;
            l.almoxarifado = ids::kAlmoxBoaEsperanca;
            l.camara = ids::kCamBoaEsperanca;
            l.peso = r.peso;
            l.dataProducao = a + 0.5;
            l.dataEtiqueta = b + 0.45;
            l.dataImpressa = a;
            l.dataAbate = a;
            l.sif = 3579;
            l.especieMovimento = "REC";
            l.conservacao = 1;
            l.itemRecepcao = lastItem;
            if (r.fate.kind == Fate::Shipped) {
                l.expedido = 1;
                l.pesoExpedido = r.fate.pesoExpedido;
                l.dataSaida = r.fate.when;
                l.itemPedidoLote = ctx_.addShipment(7, r.fate.when);
            } else if (r.fate.kind == Fate::Deboned) {
                l.cancelado = 1;
                l.dataSaida = r.fate.when;
            }
            const int64_t id = ctx_.addLabel(l);
            for (double w : r.fate.weighings)
                ctx_.addDeboningWeighing(id, w, r.fate.when);
        }

        const int64_t bo = ctx_.nextBoletim++;
        ctx_.boletim.row(bo, int64_t(ids::kMatriz), int64_t(1002), a + 2 + 0.5, "Temperatura fora do padrão na entrega");
        const int64_t boi = ctx_.nextBoletimItem++;
        ctx_.boletimItem.row(boi, bo, int64_t(ids::kDianteiroVaca), 1.0);
        const int64_t ild = ctx_.nextItemLoteDevolucao++;
        ctx_.itemLoteDevolucao.row(ild, boi, int64_t(ids::kDianteiroVaca));
        Label l;
        l.operacao = "D";
        l.empresa = ids::kMatriz;
        l.produto = ids::kDianteiroVaca;
        l.almoxarifado = ids::kAlmoxMatriz;
        l.camara = ids::kCamSequestro;
        l.peso = 41.0;
        l.dataProducao = a + 0.5;
        l.dataEtiqueta = a + 2 + 0.55;
        l.dataImpressa = a;
        l.dataAbate = a;
        l.sif = 1234;
        l.especieMovimento = "DEV";
        l.conservacao = 1;
        l.bloqueado = 1;
        l.itemLoteDevolucao = ild;
        ctx_.addLabel(l);
    }

    Context &ctx_;
    int sequencia_ = 0;
};

} // namespace

void addShowcase(Context &ctx)
{
    Showcase(ctx).run();
}

} // namespace novra::plantdb::demo
