// The regular life of the demo plant: every day each slaughtering company
// kills, weighs and registers cattle, hangs the carcasses, quarters them the
// next day, debones or ships the quarters, packs cuts, offal and by-products,
// and ships boxes; the third company receives quarters from suppliers, and
// customers return some pieces.
#include "DemoCalendar.h"
#include "DemoContext.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace novra::plantdb::demo {

namespace {

// One piece a half-carcass is cut into: its piece type and the fraction of the half's weight it
// takes.
struct PieceShare {
    int tipoPeca;
    double share;   // of the half-carcass weight
};

// How a half-carcass is cut: three quarters, two, or the whole side.
const std::vector<PieceShare> &cutPattern(Rng &rng)
{
    // The shares of each pattern add up to 1, so the pieces' weights sum to the half's weight
    // before rounding.
    static const std::vector<PieceShare> threeWay{{1, 0.48}, {3, 0.38}, {2, 0.14}};
    static const std::vector<PieceShare> twoWay{{4, 0.62}, {3, 0.38}};
    static const std::vector<PieceShare> whole{{6, 1.0}};
    const double u = rng.unit();
    // With one uniform draw, 60% of halves are cut three ways, 30% two ways, and 10% stay whole.
    return u < 0.6 ? threeWay : u < 0.9 ? twoWay : whole;
}

// Maps a piece type to its product: female cattle get the cow product, and all others get the ox
// product. Types outside 1 to 4, such as the whole side (6), become a side product.
int quarterProduct(int tipoPeca, bool female)
{
    switch (tipoPeca) {
    case 1: return female ? ids::kTraseiroVaca : ids::kTraseiroBoi;
    case 2: return female ? ids::kPaVaca : ids::kPaBoi;
    case 3: return female ? ids::kDianteiroVaca : ids::kDianteiroBoi;
    case 4: return female ? ids::kTrPaVaca : ids::kTrPaBoi;
    default: return female ? ids::kBandaVaca : ids::kBandaBoi;
    }
}

// Rounds to 100 g, the precision of carcass and quarter weights.
double round1(double v) { return std::round(v * 10.0) / 10.0; }

// A slaughtering company's places and codes. share is its fraction of the day's carcasses; the
// receiving companies built in reception use 0.
struct Company {
    int code;
    int linhaAbate;        // production line (slaughter)
    int almox;
    int camaraCarcaca;     // where carcasses and quarters hang
    int camaraCaixas;      // where boxes are stored (structured)
    int sif;
    // The two shares in run add up to 1.0 (0.6 + 0.4).
    double share;          // of the day's slaughter
};

// Generates the regular history day by day. The order of calls matters: everything draws from
// ctx_.rng, so the same seed and size give the same rows. The per-day caches keep one table, item
// and separation lot per key.
class Flow {
public:
    Flow(Context &ctx, int days) : ctx_(ctx), days_(days) {}

    // Counts the slaughter days first so that the requested label count is spread over them. Then
    // it walks each day of the history and runs that day's slaughter, receptions and returns.
    void run()
    {
        const double last = dayNumber(lastDay());
        // The history is days_ days ending on lastDay(), e.g. 30 days end at last and start at
        // last - 29.
        const double first = last - days_ + 1;
        int slaughterDays = 0;
        for (double d = first; d <= last; d += 1)
            slaughterDays += isSlaughterDay(d) ? 1 : 0;
        // About fifteen labels come from each carcass: its own, its quarters,
        // the cut boxes of the deboned quarters, offal and by-products.
        const double labelsPerDay = double(std::max(ctx_.options.labels, 1)) / std::max(slaughterDays, 1);
        // About fifteen labels per carcass sets the daily kill, with at least two. For example,
        // 3000 labels over 26 slaughter days gives 115.4 per day, which is 8 carcasses: 5 for the
        // first company (lround 4.8) and 3 for the second (lround 3.2).
        const int carcassesPerDay = std::max(2, int(std::lround(labelsPerDay / 15.0)));
        const Company companies[] = {
            {ids::kMatriz, ids::kAbateMatriz, ids::kAlmoxMatriz, ids::kCamResfriamento2, ids::kCamEstocagem, 1234, 0.6},
            {ids::kFilial, ids::kAbateFilial, ids::kAlmoxFilial, ids::kCamTunel, ids::kCamFilial, 2468, 0.4},
        };
        // box and quarterFate compare dates with last_, so it must be set before the first day is
        // processed.
        last_ = last;
        for (double d = first; d <= last; d += 1) {
            if (isSlaughterDay(d)) {
                for (const Company &c : companies)
                    slaughterDay(c, d, std::max(1, int(std::lround(carcassesPerDay * c.share))));
            }
            // Received quarters are dated as slaughtered the day before. Skipping the day after a
            // showcase date keeps those dates free of regular rows.
            if (int64_t(d) % 2 == 0 && !isShowcaseDay(d - 1))
                reception(ids::kBoaEsperanca, d, std::max(2, carcassesPerDay / 4));
            // The first company receives on day numbers that leave 3 modulo 7, roughly once a
            // week.
            if (int64_t(d) % 7 == 3 && !isShowcaseDay(d - 1))
                reception(ids::kMatriz, d, std::max(1, carcassesPerDay / 10));
            // Returns come every fifth day. The first company gets those whose day leaves 1 modulo
            // 10, and the second company gets the rest.
            if (int64_t(d) % 5 == 1)
                customerReturn(int64_t(d) % 10 == 1 ? ids::kMatriz : ids::kFilial, d);
        }
    }

private:
    // No slaughter on Sundays nor on the showcase's reserved dates.
    static bool isSlaughterDay(double d)
    {
        // Converts the day count back to a date; Qt's dayOfWeek returns 7 for Sunday.
        const int weekday = QDate::fromJulianDay(qint64(d) + QDate(1899, 12, 30).toJulianDay()).dayOfWeek();
        return weekday != 7 && !isShowcaseDay(d);
    }

    static bool isShowcaseDay(double d)
    {
        // Day numbers are whole here, so exact comparison with dayNumber is enough.
        return d == dayNumber(showcaseDay()) || d == dayNumber(showcaseSecondDay());
    }

    // Callers pass the floored day, so the stored date carries no time.
    int64_t tabelaFor(int empresa, double day)
    {
        const auto key = std::make_pair(empresa, int64_t(day));
        auto it = tabelas_.find(key);
        if (it != tabelas_.end())
            return it->second;
        const int64_t id = ctx_.nextTabelaPcp++;
        ctx_.tabelaPcp.row(id, int64_t(empresa), int64_t(ids::kLinhaDesossa), day);
        tabelas_[key] = id;
        return id;
    }

    // Random draws happen only when an item is first created, so later boxes of the same product
    // and day consume no draws. 80% of items are traced and 30% carry one of the company's sales
    // orders.
    int64_t itemFor(int64_t tabela, int empresa, int produto, double day)
    {
        const auto key = std::make_pair(tabela, int64_t(produto));
        auto it = itens_.find(key);
        if (it != itens_.end())
            return it->second.first;
        const int64_t id = ctx_.nextItemTabelaPcp++;
        const bool traced = ctx_.rng.chance(0.8);
        const QString code = traced ? traceabilityCode(empresa, day, produto) : QString();
        const auto &orders = ctx_.orders[size_t(empresa)];
        // Indexes the company's sales orders, so ctx_.orders must hold at least one order for each
        // company that packs cuts.
        const OptInt ordem = ctx_.rng.chance(0.3) ? OptInt(orders[size_t(ctx_.rng.between(0, int(orders.size()) - 1))])
                                                  : OptInt();
        ctx_.itemTabelaPcp.row(id, tabela, int64_t(produto), int64_t(empresa), code, ordem);
        itens_[key] = {id, ordem};
        return id;
    }

    // One separation lot per day, with a sequence of 1 to 3 taken from the day number, e.g. day
    // 46001 gives 1 + 2 = 3.
    int64_t separationLotFor(double day)
    {
        auto it = separacao_.find(int64_t(day));
        if (it != separacao_.end())
            return it->second;
        const int64_t id = ctx_.nextLoteSeparacao++;
        ctx_.loteSeparacao.row(id, day, int64_t(1 + int64_t(day) % 3));
        separacao_[int64_t(day)] = id;
        return id;
    }

    // The company's order list must not be empty.
    int64_t randomOrder(int empresa)
    {
        const auto &orders = ctx_.orders[size_t(empresa)];
        return orders[size_t(ctx_.rng.between(0, int(orders.size()) - 1))];
    }

    // A box of cuts, offal or by-products, stored, and later shipped, cancelled or kept.
    void box(int empresa, int almox, OptInt camara, int produto, double peso, double when, int sif,
             const char *classificacao)
    {
        Rng &rng = ctx_.rng;
        Label l;
        l.empresa = empresa;
        l.produto = produto;
        l.almoxarifado = almox;
        l.camara = camara;
        // 85% of boxes in a chamber with addresses get an address, and 70% of those get a pallet.
        // The pallet counter advances for every addressed box, so about 30 addressed boxes in a
        // row share one pallet number.
        if (camara && !ctx_.addresses[size_t(*camara)].empty() && rng.chance(0.85)) {
            const auto &list = ctx_.addresses[size_t(*camara)];
            l.endereco = list[size_t(rng.between(0, int(list.size()) - 1))];
            if (rng.chance(0.7))
                l.pallet = ctx_.nextPallet / 30 + 1;
            ++ctx_.nextPallet;
        }
        l.numeroCaixa = ctx_.nextNumeroCaixa++;
        l.quantidade = rng.between(2, 12);
        l.peso = roundWeight(peso);
        l.dataProducao = when;
        // 10% of boxes are labelled the next morning at 0.3 of a day; the rest are labelled
        // shortly after packing.
        l.dataEtiqueta = rng.chance(0.1) ? std::floor(when) + 1 + 0.3 : when + 0.01;
        // Frozen means the listed forequarter and hindquarter cuts plus all offal.
        const bool frozen = produto == 24 || produto == 25 || produto == 26 || produto == 28 || produto == 29 ||
                            (produto >= ids::kFirstOffal && produto <= ids::kLastOffal);
        // By-products get conservation type 3, frozen products 2 and chilled products 1. Validity
        // from the production day is 365, 180 or 45 days respectively.
        l.conservacao = produto >= ids::kFirstByProduct ? 3 : frozen ? 2 : 1;
        l.dataValidade = std::floor(when) + (frozen ? 365 : produto >= ids::kFirstByProduct ? 180 : 45);
        l.sif = sif;
        l.especieMovimento = rng.chance(0.03) ? "REP" : "PRD";
        // Only cut boxes ("CSO") are linked to a production table and item, and they take the
        // item's sales order, which may be empty.
        if (std::string(classificacao) == "CSO") {
            l.tabelaPcp = tabelaFor(empresa, std::floor(when));
            l.itemTabelaPcp = itemFor(*l.tabelaPcp, empresa, produto, std::floor(when));
            l.ordemVenda = itens_[std::make_pair(*l.tabelaPcp, int64_t(produto))].second;
        }
        l.bloqueado = rng.chance(0.02) ? 1 : 0;
        // The ship date is drawn before the cancel chance, so the number of draws per box does not
        // depend on the box's fate.
        const double ship = std::floor(when) + rng.between(2, 45) + 0.4;
        // 1% of boxes are cancelled soon after packing. Otherwise a box ships only if its ship
        // date falls within the history and it is not blocked; any other box stays in stock.
        if (rng.chance(0.01)) {
            l.cancelado = 1;
            l.dataSaida = when + 0.2;
        } else if (ship <= last_ && !l.bloqueado) {
            l.expedido = 1;
            l.dataSaida = ship;
            // A box linked to an order ships on that order; any other box ships on a random order
            // of its company.
            l.itemPedidoLote = ctx_.addShipment(l.ordemVenda ? *l.ordemVenda : randomOrder(empresa), ship);
        }
        const int64_t id = ctx_.addLabel(l);
        // The automatic-production row needs the stored label's id, so the pre-label is made after
        // addLabel, for a quarter of table-linked boxes.
        if (l.tabelaPcp && rng.chance(0.25)) {
            const int64_t pre = ctx_.nextPreEtiqueta++;
            ctx_.preEtiqueta.row(pre, *l.tabelaPcp, int64_t(produto), separationLotFor(std::floor(when)));
            ctx_.producaoAutomatica.row(ctx_.nextProducaoAutomatica++, id, pre);
        }
    }

    // The cuts packed from one deboned quarter.
    void deboneIntoBoxes(const Company &c, int tipoPeca, double peso, double when)
    {
        static const int hind[] = {20, 21, 22, 23, 27, 28, 29};
        static const int fore[] = {24, 25, 26};
        Rng &rng = ctx_.rng;
        // The quarter's meat (78% of the deboned weight) is split evenly over 2 to 4 boxes, and
        // each box then varies by up to 10% either way.
        const int boxes = rng.between(2, 4);
        const double meat = peso * 0.78 / boxes;
        for (int i = 0; i < boxes; ++i) {
            // Forequarters (3) give only forequarter cuts, a whole side (6) alternates hind and
            // fore, and type 2 gives a forequarter cut in its first box. For example, a whole side
            // in three boxes gives hind, fore, hind.
            const bool useFore = tipoPeca == 3 || (tipoPeca == 6 && i % 2 == 1) || (tipoPeca == 2 && i == 0);
            const int produto = useFore ? fore[rng.between(0, 2)] : hind[rng.between(0, 6)];
            // 10% of cut boxes have no chamber, so they are never addressed or palletised.
            box(c.code, c.almox, rng.chance(0.9) ? OptInt(c.camaraCaixas) : OptInt(), produto,
                meat * rng.between(0.9, 1.1), when + 0.02 * i, c.sif, "CSO");
        }
    }

    // The fate of a quarter lot: deboned (one to three weighings), shipped, or kept.
    void quarterFate(Label &l, const Company *c, int tipoPeca, double produced)
    {
        // Changes the label in place and must run before addLabel; any weighings it queues are
        // written by flushWeighings once the label id exists. 55% of lots are deboned, 35% are
        // shipped and 10% are kept. A fate falling after the history's last day is dropped, so the
        // label stays in stock.
        Rng &rng = ctx_.rng;
        const double u = rng.unit();
        if (u < 0.55) {
            const double day = std::floor(produced) + rng.between(0, 2) + rng.between(0.3, 0.6);
            if (day > last_ + 0.99999)
                return;
            // One to three weighings share 96% to 99.5% of the lot weight equally and are spaced
            // 0.04 of a day apart. The lot leaves as cancelled at the time of the last weighing.
            const int weighings = rng.between(1, 3);
            const double total = l.peso * rng.between(0.96, 0.995);
            double at = day;
            for (int w = 0; w < weighings; ++w) {
                pendingWeighings_.push_back({0, roundWeight(total / weighings), at});
                at += 0.04;
            }
            l.cancelado = 1;
            l.dataSaida = at - 0.04;
            // Customer returns pass no company, so their deboned weight produces no boxes. The
            // boxes made here are stored before the quarter, so their ids are lower.
            if (c)
                deboneIntoBoxes(*c, tipoPeca, total, at);
        } else if (u < 0.9) {
            const double day = std::floor(produced) + rng.between(1, 4) + rng.between(0.25, 0.7);
            if (day > last_ + 0.99999)
                return;
            l.expedido = 1;
            // The shipped weight differs from the label weight by -1.5% to +1% and is rounded to
            // 100 g.
            l.pesoExpedido = round1(l.peso * rng.between(0.985, 1.01));
            l.dataSaida = day;
            l.itemPedidoLote = ctx_.addShipment(randomOrder(c ? c->code : l.empresa), day);
        }
    }

    // Writes the weighings queued by quarterFate under the label id just stored and empties the
    // queue. It must follow every addLabel that was preceded by quarterFate.
    void flushWeighings(int64_t lote)
    {
        for (const auto &w : pendingWeighings_)
            ctx_.addDeboningWeighing(lote, w.peso, w.when);
        pendingWeighings_.clear();
    }

    // One purchase order per company per day, from supplier 501 to 503, bought three days earlier.
    // Carcasses are split into lots of 25 to 45, and the last lot takes the remainder. Lot
    // sequences count lots within the day, while carcass sequences run across the whole day.
    void slaughterDay(const Company &c, double d, int carcasses)
    {
        Rng &rng = ctx_.rng;
        const int64_t ordem = ctx_.nextOrdemCompra++;
        ctx_.ordemCompra.row(ordem, int64_t(c.code), int64_t(c.linhaAbate), int64_t(501 + rng.between(0, 2)), d - 3);
        int sequencia = 0;
        for (int done = 0; done < carcasses;) {
            const int inLot = std::min(carcasses - done, rng.between(25, 45));
            const int64_t lot = ctx_.nextLoteAbate++;
            ctx_.loteAbate.row(lot, ordem, ++ctx_.numeroLote[c.code], d, int64_t(++sequencia), int64_t(inLot));
            for (int i = 0; i < inLot; ++i)
                carcass(c, d, lot, done + i + 1);
            done += inLot;
        }
    }

    // Writes one carcass: its weighing, its slaughter record and its 'G' label. For carcasses
    // quartered within the history, it then writes the quarters with their fates and quartering
    // rows, followed by optional offal and by-product boxes.
    void carcass(const Company &c, double d, int64_t lot, int sequencia)
    {
        Rng &rng = ctx_.rng;
        const double u = rng.unit();
        int especie;
        if (c.code == ids::kMatriz)
            especie = u < 0.55 ? ids::kBovinoMacho : u < 0.95 ? ids::kBovinoFemea : ids::kVitelo;
        else
            especie = u < 0.5 ? ids::kBovinoMacho : u < 0.8 ? ids::kBovinoFemea : ids::kBubalino;
        // Buffalo are weighed once: the first weight column holds both weights summed and the
        // second stays empty.
        const bool once = especie == ids::kBubalino;
        const bool female = especie == ids::kBovinoFemea;
        const double scale = especie == ids::kVitelo ? 0.55 : female ? 0.85 : 1.0;
        const double peso1 = round1(rng.between(118.0, 152.0) * scale);
        const double peso2 = round1(peso1 * rng.between(0.97, 1.03));
        // Carcasses are weighed in sequence from 0.3 of the day, e.g. carcass 100 at d + 0.34.
        const double weighed = d + 0.3 + sequencia * 0.0004;

        const int64_t cp = ctx_.nextCarcaca++;
        ctx_.carcacaPesagem.row(cp, lot, int64_t(especie), int64_t(sequencia), once ? roundWeight(peso1 + peso2) : peso1,
                                once ? OptReal() : OptReal(peso2), weighed);
        const double m = rng.unit();
        // 1% of carcasses are condemned ("GX") and 1.5% take the other reason ("CT"). The reason,
        // sex and species choose the slaughter line, and the line chooses the nomenclature.
        const char *motivo = m < 0.01 ? "GX" : m < 0.025 ? "CT" : nullptr;
        const int linhaAbate = motivo && std::string(motivo) == "CT" ? 4
                               : especie == ids::kBovinoFemea        ? 2
                               : especie == ids::kBubalino           ? 3
                                                                     : 1;
        const int nomenclatura = linhaAbate == 4 ? 6
                                 : linhaAbate == 2 ? (rng.chance(0.7) ? 3 : 4)
                                 : linhaAbate == 3 ? 5
                                                   : (rng.chance(0.6) ? 1 : 2);
        // 5% of carcasses weighed twice get a second line and nomenclature (4 and 6).
        const bool splitB = rng.chance(0.05) && !once;
        const int64_t reg = ctx_.nextRegistro++;
        ctx_.registro.row(reg, cp, d, int64_t(sequencia), motivo, int64_t(linhaAbate),
                          splitB ? OptInt(4) : OptInt(), int64_t(nomenclatura), splitB ? OptInt(6) : OptInt());

        const double quarteredDay = d + (rng.chance(0.8) ? 1 : 2);
        const bool condemned = motivo && std::string(motivo) == "GX";
        // Condemned carcasses are never quartered, and neither are those whose quartering day
        // falls after the history.
        const bool quartered = !condemned && quarteredDay <= last_;

        const int camara =
            rng.chance(0.5) ? c.camaraCarcaca : (c.code == ids::kMatriz ? ids::kCamResfriamento1 : c.camaraCarcaca);
        Label g = carcassLabel({c.code, c.almox, camara, c.linhaAbate, c.sif}, especie, cp, d, once, peso1 + peso2,
                               weighed);
        g.nomenclatura = nomenclatura;
        // Only carcasses left hanging can miss the release in (2%), which keeps them out of the
        // stock count.
        g.liberadoEntrada = rng.chance(0.02) && !quartered ? 0 : 1;
        if (condemned) {
            g.cancelado = 1;
            g.liberadoSaida = 1;
            g.dataSaida = d + 1.4;
        } else if (quartered) {
            g.liberadoSaida = 1;
            g.dataSaida = quarteredDay + 0.35;
        }
        ctx_.addLabel(g);
        if (!quartered)
            return;

        // Each band is cut by its own drawn pattern, and the piece times step apart so that the
        // quarters of one carcass stay ordered.
        const int bands = once ? 1 : 2;
        for (int banda = 1; banda <= bands; ++banda) {
            const double bandWeight = once ? peso1 + peso2 : banda == 1 ? peso1 : peso2;
            double at = quarteredDay + 0.25 + sequencia * 0.0005 + banda * 0.0001;
            for (const PieceShare &piece : cutPattern(rng)) {
                const bool unclassified = rng.chance(0.03);
                const int produto = unclassified ? ids::kQuartoSemClassificacao : quarterProduct(piece.tipoPeca, female);
                // 0.7% of pieces first get a cancelled label and a quartering reversed 0.04 later.
                // The valid piece then follows 0.05 after the wrong one.
                if (rng.chance(0.007)) {
                    // a quartering reversed an hour later; the quarter is cut again
                    Label wrong = quarterLabel(c, d, cp, especie, produto, once, bandWeight * piece.share, at);
                    wrong.cancelado = 1;
                    wrong.dataSaida = at + 0.04;
                    const int64_t id = ctx_.addLabel(wrong);
                    ctx_.addQuartering(id, reg, cp, banda, piece.tipoPeca, produto, at, at + 0.04);
                    at += 0.05;
                }
                // The order is fixed: the fate alters the label, addLabel gives the id, and both
                // the weighings and the quartering row need that id.
                Label q = quarterLabel(c, d, cp, especie, produto, once, bandWeight * piece.share, at);
                quarterFate(q, &c, piece.tipoPeca, at);
                const int64_t id = ctx_.addLabel(q);
                flushWeighings(id);
                ctx_.addQuartering(id, reg, cp, banda, piece.tipoPeca, produto, at, OptReal());
                at += 0.0002;
            }
        }
        // offal and by-products of the carcass
        if (rng.chance(0.8))
            box(c.code, c.almox, OptInt(c.camaraCaixas), rng.between(ids::kFirstOffal, ids::kLastOffal),
                rng.between(12.0, 22.0), weighed + 0.05, c.sif, "MIU");
        // 80% of carcasses yield an offal box and 40% a by-product box; by-product boxes have no
        // chamber.
        if (rng.chance(0.4))
            box(c.code, c.almox, OptInt(), rng.between(ids::kFirstByProduct, ids::kLastByProduct),
                rng.between(25.0, 50.0), weighed + 0.08, c.sif, "SUB");
    }

    Label quarterLabel(const Company &c, double d, int64_t cp, int especie, int produto, bool once, double peso,
                       double at)
    {
        Label q;
        q.empresa = c.code;
        q.produto = produto;
        q.almoxarifado = c.almox;
        q.camara = c.camaraCarcaca;
        // Only the second chilling chamber has rail addresses for quarters.
        if (c.camaraCarcaca == ids::kCamResfriamento2) {
            const auto &rails = ctx_.addresses[ids::kCamResfriamento2];
            q.endereco = rails[size_t(ctx_.rng.between(0, int(rails.size()) - 1))];
        }
        q.linhaProducao = c.linhaAbate;
        q.especie = especie;
        q.carcaca = cp;
        q.dataAbate = d;
        // Buffalo quarters count 2 pieces and all others count 1. Validity runs 15 days from the
        // quartering day.
        q.quantidade = once ? 2 : 1;
        q.peso = round1(peso);
        q.dataProducao = at;
        q.dataEtiqueta = at;
        q.dataImpressa = d;
        q.dataValidade = std::floor(at) + 15;
        q.sif = c.sif;
        q.conservacao = 1;
        return q;
    }

    // Quarters bought from another plant: slaughtered the day before.
    void reception(int empresa, double d, int lots)
    {
        // Each receipt uses invoice number 40000 plus its id. The items of a receipt share `lots`
        // labels, e.g. 5 lots over 2 items give 2 labels each.
        Rng &rng = ctx_.rng;
        const int64_t rec = ctx_.nextRecepcao++;
        ctx_.recepcao.row(rec, int64_t(empresa), int64_t(501 + rng.between(0, 2)), int64_t(40000 + rec), d + 0.4);
        static const int offered[] = {ids::kTraseiroBoi, ids::kTraseiroVaca, ids::kDianteiroBoi, ids::kDianteiroVaca,
                                      ids::kPaBoi, ids::kTraseiroMisto, ids::kQuartoSemClassificacao};
        const int items = rng.between(1, 3);
        const Company boaEsperanca{ids::kBoaEsperanca, ids::kQuarteioBoaEsperanca, ids::kAlmoxBoaEsperanca,
                                   ids::kCamBoaEsperanca, ids::kCamBoaEsperanca, 3579, 0};
        const Company matriz{ids::kMatriz, ids::kAbateMatriz, ids::kAlmoxMatriz, ids::kCamResfriamento1,
                             ids::kCamEstocagem, 1234, 0};
        // Quarters received by the first company hang in the first chilling chamber, unlike its
        // own slaughter.
        const Company &c = empresa == ids::kBoaEsperanca ? boaEsperanca : matriz;
        for (int i = 0; i < items; ++i) {
            const int produto = offered[rng.between(0, 6)];
            const int n = std::max(1, lots / items);
            const int64_t item = ctx_.nextItemRecepcao++;
            // The base weight per piece is 48 kg for forequarters, 17 kg for shoulders and 58 kg
            // for others, varied by up to 10%.
            const double base = produto == ids::kDianteiroBoi || produto == ids::kDianteiroVaca ? 48 : produto == ids::kPaBoi ? 17 : 58;
            double total = 0;
            for (int k = 0; k < n; ++k) {
                Label l;
                l.operacao = "R";
                l.empresa = empresa;
                l.produto = produto;
                l.almoxarifado = c.almox;
                l.camara = c.camaraCarcaca;
                l.quantidade = 1;
                l.peso = round1(base * rng.between(0.9, 1.1));
                total += l.peso;
                l.dataProducao = d - 1 + 0.5;
                l.dataEtiqueta = d + 0.45;
                l.dataImpressa = d - 1;
                l.dataAbate = d - 1;
                l.dataValidade = d + 14;
                l.sif = c.sif;
                l.especieMovimento = "REC";
                l.conservacao = 1;
                l.itemRecepcao = item;
                // Forequarters are deboned as type 3 and everything else as type 1, which decides
                // the cuts their boxes get.
                quarterFate(l, &c, produto == ids::kDianteiroBoi || produto == ids::kDianteiroVaca ? 3 : 1, d + 0.45);
                flushWeighings(ctx_.addLabel(l));
            }
            // The item's total is the sum of its labels' rounded weights, rounded again to 100 g.
            ctx_.itemRecepcao.row(item, rec, int64_t(produto), double(n), round1(total));
        }
    }

    // Pieces a customer sends back; printed with the date of their slaughter.
    void customerReturn(int empresa, double d)
    {
        Rng &rng = ctx_.rng;
        // The print date falls 3 to 8 days back, moved 2 more days when it lands on a showcase
        // date, so those dates stay free.
        double printed = d - rng.between(3, 8);
        if (isShowcaseDay(printed))
            printed -= 2;
        static const int clientes[] = {1001, 1002, 1003, 1004, 1005};
        const int64_t bo = ctx_.nextBoletim++;
        ctx_.boletim.row(bo, int64_t(empresa), int64_t(clientes[rng.between(0, 4)]), d + 0.5,
                         rng.chance(0.5) ? "Temperatura fora do padrão na entrega" : "Embalagem violada");
        const int items = rng.between(1, 2);
        for (int i = 0; i < items; ++i) {
            const int produto = rng.chance(0.5) ? ids::kTraseiroBoi : ids::kDianteiroVaca;
            const int n = rng.between(1, 3);
            const int64_t boi = ctx_.nextBoletimItem++;
            ctx_.boletimItem.row(boi, bo, int64_t(produto), double(n));
            const int64_t ild = ctx_.nextItemLoteDevolucao++;
            ctx_.itemLoteDevolucao.row(ild, boi, int64_t(produto));
            for (int k = 0; k < n; ++k) {
                Label l;
                l.operacao = "D";
                l.empresa = empresa;
                l.produto = produto;
                l.almoxarifado = empresa == ids::kMatriz ? ids::kAlmoxMatriz : ids::kAlmoxFilial;
                l.camara = empresa == ids::kMatriz ? ids::kCamSequestro : ids::kCamTunel;
                l.peso = round1((produto == ids::kTraseiroBoi ? 60 : 42) * rng.between(0.92, 1.08));
                l.dataProducao = printed + 0.5;
                l.dataEtiqueta = d + 0.55;
                l.dataImpressa = printed;
                l.dataAbate = printed;
                l.dataValidade = printed + 15;
                l.sif = empresa == ids::kMatriz ? 1234 : 2468;
                l.especieMovimento = "DEV";
                l.conservacao = 1;
                // Half of the returned pieces stay blocked with no fate. The others may be deboned
                // without boxes, shipped or kept, so their queued weighings must still be flushed.
                l.bloqueado = rng.chance(0.5) ? 1 : 0;
                l.itemLoteDevolucao = ild;
                if (!l.bloqueado)
                    quarterFate(l, nullptr, 1, d + 0.55);
                flushWeighings(ctx_.addLabel(l));
            }
        }
    }

    // A queued deboning weighing; lote stays 0, and flushWeighings supplies the label id.
    struct Weighing {
        int64_t lote;
        double peso;
        double when;
    };

    Context &ctx_;
    int days_;
    double last_ = 0;
    // Per-company, per-day table cache, with the same keys as ProductionTables but kept separately
    // for the flow.
    std::map<std::pair<int, int64_t>, int64_t> tabelas_;
    // Maps a table and product to the item id and the sales order it was created with.
    std::map<std::pair<int64_t, int64_t>, std::pair<int64_t, OptInt>> itens_;
    std::map<int64_t, int64_t> separacao_;
    // Filled by quarterFate and emptied by flushWeighings after each stored label.
    std::vector<Weighing> pendingWeighings_;
};

} // namespace

void addDailyFlow(Context &ctx, int days)
{
    // One Flow per call, so a second call starts with empty caches while the counters in ctx keep
    // running.
    Flow(ctx, days).run();
}

} // namespace novra::plantdb::demo
