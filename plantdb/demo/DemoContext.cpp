/*
 * Implements the shared state of one demo-plant run. The constructor seeds the random stream and
 * binds one Inserter per demo table to its column list. Each add* method takes the next running
 * id, writes one row and returns the id, so callers can link later rows to it. carcassLabel and
 * boxLabel only build Label values, and nothing reaches LOTE_ENTRADA until addLabel stores it.
 * ProductionTables makes each production table and item once and remembers it, so later boxes of
 * the same company, day and product reuse the same rows.
 */
#include "DemoContext.h"

namespace novra::plantdb::demo {

// The seed is XORed into a fixed 64-bit constant, so the same DemoOptions::seed starts the same
// random stream. Each column list fixes the argument order of that Inserter's row() calls in this
// file: addLabel, for instance, passes its 37 values in exactly the order listed for LOTE_ENTRADA.
Context::Context(sqlite3 *database, const DemoOptions &opts)
    : db(database),
      options(opts),
      rng(0x4E4F565241000000ull ^ opts.seed),
      lote(db, "NOVRA_PCP.LOTE_ENTRADA",
           {"ID_LOTE_ENTRADA", "TIPO", "OPERACAO", "CODIGO_EMPRESA", "SEQUENCIAL_PRODUTO", "CODIGO_ALMOXARIFADO",
            "ID_CAMARA", "ID_ENDERECO_ALMOXARIFADO", "ID_PALLET", "ID_LINHA_PRODUCAO", "ID_ESPECIE_GADO",
            "ID_CARCACA_PESAGEM", "DATA_ABATE", "NUMERO_CAIXA", "QUANTIDADE", "PESO", "PESO_EXPEDIDO",
            "DATA_PRODUCAO", "DATA_VALIDADE", "DATA_ETIQUETA", "DATA_IMPRESSA", "DATA_MOVIMENTACAO_SAIDA",
            "ID_ORDEM_VENDA", "CODIGO_SIF", "ESPECIE_MOVIMENTO", "ID_TIPO_CONSERVACAO", "ID_TABELA_PCP",
            "ID_ITEM_TABELA_PCP", "ID_NOMENCLATURA_ABATE", "CANCELADO", "EXPEDIDO", "LIBERADO_ENTRADA",
            "LIBERADO_SAIDA", "BLOQUEADO", "ID_ITEM_PEDIDO_LOTE", "ID_ITEM_RECEPCAO_PRODUTO",
            "ID_ITEM_LOTE_DEVOLUCAO"}),
      quarteio(db, "NOVRA_PCP.QUARTEIO",
               {"ID_QUARTEIO", "ID_LOTE_ENTRADA", "ID_REGISTRO_ABATE", "ID_CARCACA_PESAGEM", "BANDA", "TIPO_PECA",
                "SEQUENCIAL_PRODUTO", "DATA_MOVIMENTACAO", "DATA_ESTORNO"}),
      registro(db, "NOVRA_PEC.REGISTRO_ABATE",
               {"ID_REGISTRO_ABATE", "ID_CARCACA_PESAGEM", "DATA_ABATE", "SEQUENCIA", "MOTIVO_DESCLASSIFICACAO",
                "ID_LINHA_ABATE", "ID_LINHA_ABATE_B", "ID_NOMENCLATURA_ABATE", "ID_NOMENCLATURA_ABATE_B"}),
      carcacaPesagem(db, "NOVRA_PEC.CARCACA_PESAGEM",
                     {"ID_CARCACA_PESAGEM", "ID_LOTE_ABATE", "ID_ESPECIE_GADO", "SEQUENCIA", "PESO1", "PESO2",
                      "DATA_PESAGEM"}),
      loteAbate(db, "NOVRA_PEC.LOTE_ABATE",
                {"ID_LOTE_ABATE", "ID_ORDEM_COMPRA_GADO", "NUMERO_LOTE", "DATA", "SEQUENCIA", "QUANTIDADE_ANIMAIS"}),
      ordemCompra(db, "NOVRA_PEC.ORDEM_COMPRA_GADO",
                  {"ID_ORDEM_COMPRA_GADO", "CODIGO_EMPRESA", "ID_LINHA_PRODUCAO", "ID_ENTIDADE", "DATA_COMPRA"}),
      pesagemDesossa(db, "NOVRA_PEC.PESAGEM_DESOSSA",
                     {"ID_PESAGEM_DESOSSA", "ID_LOTE_ENTRADA", "PESO", "DATA_MOVIMENTO"}),
      itemPedidoLote(db, "NOVRA_VEN.ITEM_PEDIDO_LOTE",
                     {"ID_ITEM_PEDIDO_LOTE", "ID_ORDEM_VENDA", "NUMERO_PEDIDO", "DATA_MOVIMENTACAO"}),
      tabelaPcp(db, "NOVRA_PCP.TABELA_PCP", {"ID_TABELA_PCP", "CODIGO_EMPRESA", "SEQUENCIAL_LINHA", "DATA_PRODUCAO"}),
      itemTabelaPcp(db, "NOVRA_PCP.ITEM_TABELA_PCP",
                    {"ID_ITEM_TABELA_PCP", "ID_TABELA_PCP", "SEQUENCIAL_PRODUTO", "CODIGO_EMPRESA", "RASTREABILIDADE",
                     "ID_ORDEM_VENDA"}),
      preEtiqueta(db, "NOVRA_PCP.PRE_ETIQUETA",
                  {"ID_PRE_ETIQUETA", "ID_TABELA_PCP", "SEQUENCIAL_PRODUTO", "ID_LOTE_SEPARACAO"}),
      producaoAutomatica(db, "NOVRA_PCP.PRODUCAO_AUTOMATICA",
                         {"ID_PRODUCAO_AUTOMATICA", "ID_LOTE_ENTRADA", "ID_PRE_ETIQUETA"}),
      loteSeparacao(db, "NOVRA_PCP.LOTE_SEPARACAO", {"ID_LOTE_SEPARACAO", "DATA_LOTE", "SEQUENCIA_LOTE"}),
      recepcao(db, "NOVRA_VEN.RECEPCAO_PRODUTO",
               {"ID_RECEPCAO_PRODUTO", "CODIGO_EMPRESA", "ID_ENTIDADE", "NUMERO_NOTA", "DATA_RECEPCAO"}),
      itemRecepcao(db, "NOVRA_VEN.ITEM_RECEPCAO_PRODUTO",
                   {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO", "QUANTIDADE", "PESO"}),
      boletim(db, "NOVRA_VEN.BOLETIM_OCORRENCIA_DEV",
              {"ID_BOLETIM_OCORRENCIA_DEV", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "DATA_OCORRENCIA", "MOTIVO"}),
      boletimItem(db, "NOVRA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM",
                  {"ID_BOLETIM_OCORRENCIA_DEV_ITEM", "ID_BOLETIM_OCORRENCIA_DEV", "SEQUENCIAL_PRODUTO", "QUANTIDADE"}),
      itemLoteDevolucao(db, "NOVRA_VEN.ITEM_LOTE_DEVOLUCAO",
                        {"ID_ITEM_LOTE_DEVOLUCAO", "ID_BOLETIM_OCORRENCIA_DEV_ITEM", "SEQUENCIAL_PRODUTO"})
{
}

Label carcassLabel(const CarcassPlace &where, int especie, int64_t carcaca, double dataAbate, bool once,
                   double peso, double weighed)
{
    // Half-carcass weights may carry a decimal, so only the weighing time is used as the
    // production and label date, while the printed date is the slaughter day.
    Label g;
    g.tipo = "G";
    g.empresa = where.empresa;
    g.produto = ids::kMeiaCarcaca;
    g.almoxarifado = where.almoxarifado;
    g.camara = where.camara;
    g.linhaProducao = where.linhaProducao;
    g.especie = especie;
    g.carcaca = carcaca;
    g.dataAbate = dataAbate;
    // A species weighed once, such as the buffalo in the daily flow, hangs as one piece; others
    // hang as two halves.
    g.quantidade = once ? 1 : 2;
    g.peso = peso;
    g.dataProducao = weighed;
    g.dataEtiqueta = weighed;
    g.dataImpressa = dataAbate;
    // Validity counts from the slaughter day, not from the weighing; e.g. slaughter day 46000
    // gives validity 46007.
    g.dataValidade = dataAbate + 7;
    g.sif = where.sif;
    g.conservacao = 1;
    return g;
}

int64_t Context::addLabel(Label l)
{
    // Callers may preset an id; otherwise the running counter supplies it, so ids follow the order
    // of addLabel calls.
    if (l.id == 0)
        l.id = nextLabel++;
    // The stock report groups and compares production dates by the day.
    l.dataProducao = std::floor(l.dataProducao);
    // Rounding to the gram here means callers may pass raw products of random factors, e.g.
    // 73.45678 is stored as 73.457.
    l.peso = roundWeight(l.peso);
    if (l.pesoExpedido)
        l.pesoExpedido = roundWeight(*l.pesoExpedido);
    // The counter mirrors the stock report's unfiltered listing. A carcass label ('G') counts only
    // while released in and not yet released out, and boxes count unless cancelled or shipped.
    // tipo must be non-empty, since its first character is read.
    if (!l.cancelado && !l.expedido && (l.tipo[0] != 'G' || (l.liberadoEntrada && !l.liberadoSaida)))
        ++inStock;
    lote.row(l.id, l.tipo, l.operacao, int64_t(l.empresa), int64_t(l.produto), l.almoxarifado, l.camara, l.endereco,
             l.pallet, l.linhaProducao, l.especie, l.carcaca, l.dataAbate, l.numeroCaixa, l.quantidade, l.peso,
             l.pesoExpedido, l.dataProducao, l.dataValidade, l.dataEtiqueta, l.dataImpressa, l.dataSaida,
             l.ordemVenda, l.sif, l.especieMovimento, l.conservacao, l.tabelaPcp, l.itemTabelaPcp, l.nomenclatura,
             int64_t(l.cancelado), int64_t(l.expedido), int64_t(l.liberadoEntrada), int64_t(l.liberadoSaida),
             int64_t(l.bloqueado), l.itemPedidoLote, l.itemRecepcao, l.itemLoteDevolucao);
    return l.id;
}

int64_t Context::addShipment(int64_t ordemVenda, double when)
{
    const int64_t id = nextItemPedidoLote++;
    // The order number is derived, not random: 50000 + order * 100 + the whole day modulo 97. For
    // example, order 7 shipped at day 46000.4 gives 50000 + 700 + 22 = 50722.
    itemPedidoLote.row(id, ordemVenda, 50000 + ordemVenda * 100 + int64_t(when) % 97, when);
    return id;
}

int64_t Context::addQuartering(int64_t loteId, int64_t registroId, int64_t carcaca, int banda, OptInt tipoPeca,
                               int produto, double when, OptReal estorno)
{
    const int64_t id = nextQuarteio++;
    // estorno is left empty for a quartering that stands; a reversed one carries the time it was
    // undone.
    quarteio.row(id, loteId, registroId, carcaca, int64_t(banda), tipoPeca, int64_t(produto), when, estorno);
    return id;
}

int64_t Context::addSlaughterLot(int empresa, int linhaProducao, int64_t fornecedor, double day, int daysBefore,
                                 int sequencia, int animals)
{
    const int64_t ordem = nextOrdemCompra++;
    // The purchase date is the slaughter day minus daysBefore, e.g. day 46000 with 3 gives 45997.
    ordemCompra.row(ordem, int64_t(empresa), int64_t(linhaProducao), fornecedor, day - daysBefore);
    const int64_t lot = nextLoteAbate++;
    // Lot numbers run per company through numeroLote, which has four slots, so empresa must be 0
    // to 3; the first lot of a company gets number 1.
    loteAbate.row(lot, ordem, ++numeroLote[empresa], day, int64_t(sequencia), int64_t(animals));
    return lot;
}

// Pallets come in blocks of 30 counter steps. The counter is rounded up to the next multiple of
// 30, and that block's number is returned. For example, a counter of 45 becomes 60, returns pallet
// 3, and is then left at 89.
int64_t Context::newPallet()
{
    // Labels of the daily flow take pallet nextPallet / 30 + 1; skip to a fresh one.
    nextPallet = (nextPallet / 30 + 1) * 30;
    const int64_t id = nextPallet / 30 + 1;
    nextPallet += 29;
    return id;
}

QString traceabilityCode(int empresa, double day, int produto)
{
    // The code is the company, then the whole day modulo 100000 padded to five digits, then the
    // product padded to four. For example, company 1, day 46000.7 and product 21 give
    // "1460000021".
    return QStringLiteral("%1%2%3")
        .arg(empresa)
        .arg(int64_t(day) % 100000, 5, 10, QLatin1Char('0'))
        .arg(produto, 4, 10, QLatin1Char('0'));
}

Label boxLabel(Context &ctx, const Place &where, int produto, double day, double labelTime, double peso, int pieces)
{
    // at() throws std::out_of_range when the product was not registered in ctx.products, so master
    // data must be loaded first.
    const ProductInfo &info = ctx.products.at(produto);
    Label l;
    l.empresa = where.empresa;
    l.produto = produto;
    l.almoxarifado = where.almoxarifado;
    l.camara = where.camara;
    // The box number is taken from the running counter here, even if the label is never stored.
    l.numeroCaixa = ctx.nextNumeroCaixa++;
    l.quantidade = pieces;
    l.peso = peso;
    l.dataProducao = day;
    l.dataEtiqueta = day + labelTime;
    l.dataValidade = day + info.diasValidade;
    l.conservacao = info.conservacao;
    l.sif = where.sif;
    return l;
}

int64_t ProductionTables::table(int empresa, double day)
{
    // Tables are keyed by company and whole day, so every box of a day shares one table, and the
    // stored date drops the time.
    const auto key = std::make_pair(empresa, int64_t(day));
    if (const auto it = tables_.find(key); it != tables_.end())
        return it->second;
    const int64_t id = ctx_.nextTabelaPcp++;
    ctx_.tabelaPcp.row(id, int64_t(empresa), int64_t(ids::kLinhaDesossa), double(int64_t(day)));
    tables_[key] = id;
    return id;
}

int64_t ProductionTables::item(int64_t tableId, int empresa, int produto, double day, bool traced, OptInt ordem)
{
    // Items are keyed by table and product. traced and ordem only shape the row written the first
    // time, and later calls return the existing id.
    const auto key = std::make_pair(tableId, produto);
    if (const auto it = items_.find(key); it != items_.end())
        return it->second;
    const int64_t id = ctx_.nextItemTabelaPcp++;
    ctx_.itemTabelaPcp.row(id, tableId, int64_t(produto), int64_t(empresa),
                           traced ? traceabilityCode(empresa, day, produto) : QString(), ordem);
    items_[key] = id;
    // The item's order is remembered so that link can copy it onto every later box of the same
    // item.
    orders_[id] = ordem;
    return id;
}

OptInt ProductionTables::orderOf(int64_t itemId) const
{
    const auto it = orders_.find(itemId);
    // Unknown items yield an empty order rather than an error.
    return it == orders_.end() ? OptInt() : it->second;
}

void ProductionTables::link(Label &box, bool traced, OptInt ordem)
{
    // box.dataProducao must be set first, because it chooses the table's day. The box's ordemVenda
    // is replaced by the item's order, which may be empty.
    box.tabelaPcp = table(box.empresa, box.dataProducao);
    box.itemTabelaPcp = item(*box.tabelaPcp, box.empresa, box.produto, box.dataProducao, traced, ordem);
    box.ordemVenda = orderOf(*box.itemTabelaPcp);
}

void Context::addDeboningWeighing(int64_t loteId, double peso, double when)
{
    // Weighings are stored to the gram, like label weights.
    pesagemDesossa.row(nextPesagemDesossa++, loteId, roundWeight(peso), when);
}

} // namespace novra::plantdb::demo
