// Boxes in stock in bulk, for a plant sized by its stock: cuts, offal and
// by-products spread over the chambers, addresses and pallets of the three
// companies, each produced within its validity before the history's last
// day. A random stream of its own; the rows go through the prepared inserts
// in the caller's transaction.
#include "DemoCalendar.h"
#include "DemoContext.h"

#include <algorithm>

namespace novra::plantdb::demo {

namespace {

// Pairs a place with its relative weight in the draw made by pickPlace.
struct Share {
    Place place;
    int weight;
};

// Where the stock is: mostly addressed chambers, some boxes outside any chamber.
const Share kPlaces[] = {
    {{ids::kMatriz, ids::kAlmoxMatriz, ids::kCamEstocagem, 1234}, 30},
    {{ids::kMatriz, ids::kAlmoxMatriz, ids::kCamResfriamento1, 1234}, 5},
    {{ids::kMatriz, ids::kAlmoxMatriz, ids::kCamResfriamento2, 1234}, 5},
    {{ids::kMatriz, ids::kAlmoxMatriz, ids::kCamSequestro, 1234}, 2},
    {{ids::kMatriz, ids::kAlmoxMatriz, {}, 1234}, 3},
    {{ids::kMatriz, ids::kAlmoxExpedicao, {}, 1234}, 5},
    {{ids::kFilial, ids::kAlmoxFilial, ids::kCamFilial, 2468}, 25},
    {{ids::kFilial, ids::kAlmoxFilial, ids::kCamTunel, 2468}, 10},
    {{ids::kBoaEsperanca, ids::kAlmoxBoaEsperanca, ids::kCamBoaEsperanca, 3579}, 15},
};

// Weighted draw: u is taken below the sum of the weights and reduced by each weight until it falls
// inside one. With the table above, u = 37 passes the first 30 (leaving 7) and the next 5 (leaving
// 2), then lands in the third entry, the second cooling chamber.
const Place &pickPlace(Rng &rng)
{
    int total = 0;
    for (const Share &s : kPlaces)
        total += s.weight;
    int u = rng.between(0, total - 1);
    for (const Share &s : kPlaces) {
        if (u < s.weight)
            return s.place;
        u -= s.weight;
    }
    // Reached only if u was not below the total.
    return kPlaces[0].place;
}

int pickProduct(Rng &rng)
{
    // The thresholds split the draw roughly 65% cuts, 20% offal and 15% by-products.
    const double u = rng.unit();
    if (u < 0.65)
        return rng.between(ids::kFirstCut, ids::kLastCut);
    if (u < 0.85)
        return rng.between(ids::kFirstOffal, ids::kLastOffal);
    return rng.between(ids::kFirstByProduct, ids::kLastByProduct);
}

} // namespace

void addStock(Context &ctx, int64_t count)
{
    Rng rng(0x53544F434B000000ull ^ ctx.options.seed);
    ProductionTables tables(ctx);
    std::map<int64_t, int64_t> separationLots;   // one per day
    const double last = dayNumber(lastDay());
    int64_t pallet = 0;
    int palletRoom = 0;
    for (int64_t n = 0; n < count; ++n) {
        const Place &where = pickPlace(rng);
        const int produto = pickProduct(rng);
        const ProductInfo &info = ctx.products.at(produto);
        // The age stays below the product's validity and is capped at 364 days. A validity of 0 or
        // less clamps to 0, so the box is produced on the last day.
        const int age = rng.between(0, std::clamp(info.diasValidade - 1, 0, 364));
        const double day = last - age;
        Label b = boxLabel(ctx, where, produto, day, rng.between(0.25, 0.9),
                           roundWeight(info.pesoPadrao * rng.between(0.9, 1.1)), rng.between(2, 12));
        // Only boxes produced before the last day can be labelled the next morning, so no label
        // date falls after the history ends.
        if (age > 0 && rng.chance(0.05))
            b.dataEtiqueta = day + 1 + rng.between(0.25, 0.5);   // packed the next morning
        // An empty list to bind the reference to when the place has no chamber, so those boxes get
        // no address.
        static const std::vector<int64_t> none;
        const auto &addresses = where.camara ? ctx.addresses[size_t(*where.camara)] : none;
        if (!addresses.empty() && rng.chance(0.85)) {
            b.endereco = addresses[size_t(rng.between(0, int(addresses.size()) - 1))];
            if (rng.chance(0.7)) {
                // The pallet state lives outside the loop. Each new pallet takes the next 20 to 40
                // palletised boxes, in draw order.
                if (palletRoom == 0) {
                    pallet = ctx.newPallet();
                    palletRoom = rng.between(20, 40);
                }
                b.pallet = pallet;
                --palletRoom;
            }
        }
        const double kind = rng.unit();
        // Of each 100 boxes, about 3 are REP, about 2 are TRF and the rest are PRD.
        b.especieMovimento = kind < 0.03 ? "REP" : kind < 0.05 ? "TRF" : "PRD";
        b.bloqueado = rng.chance(0.01) ? 1 : 0;
        const bool cut = info.classificacao == "CSO";
        // Only products classified "CSO" are linked to production tables. Of those, about 85% are
        // traced and about 30% get one of the company's sales orders.
        if (cut) {
            const auto &orders = ctx.orders[size_t(where.empresa)];
            const bool traced = rng.chance(0.85);
            const OptInt ordem =
                rng.chance(0.3) ? OptInt(orders[size_t(rng.between(0, int(orders.size()) - 1))]) : OptInt();
            tables.link(b, traced, ordem);
        }
        const int64_t id = ctx.addLabel(b);
        // About 15% of the boxes that got a sales order go through a pre-label and automatic
        // production. Their separation lot is created on first use, one per production day, keyed
        // by the day's whole number.
        if (cut && b.ordemVenda && rng.chance(0.15)) {
            auto lot = separationLots.find(int64_t(day));
            if (lot == separationLots.end()) {
                const int64_t lotId = ctx.nextLoteSeparacao++;
                ctx.loteSeparacao.row(lotId, day, int64_t(1));
                lot = separationLots.emplace(int64_t(day), lotId).first;
            }
            const int64_t pre = ctx.nextPreEtiqueta++;
            ctx.preEtiqueta.row(pre, *b.tabelaPcp, int64_t(produto), lot->second);
            ctx.producaoAutomatica.row(ctx.nextProducaoAutomatica++, id, pre);
        }
    }
}

} // namespace novra::plantdb::demo
