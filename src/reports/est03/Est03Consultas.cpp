#include "Est03Consultas.h"

#include "platform/db/Variant.h"
#include "reports/est03/Est03Sql.h"

#include <cmath>
#include <stdexcept>

namespace novra::est03 {

using db::Query;

namespace {

// A panel field as a number, with the workstation's separators; text that is
// not a number is a conversion error.
double numero(const QString &text)
{
    return db::Variant::text(text).toDouble();
}

} // namespace

Est03Consultas::Est03Consultas(Refresh refresh)
    : refresh_(std::move(refresh)), preparo_(f, e, [this](const QString &name) -> Query & { return query(name); })
{
}

void Est03Consultas::refresh()
{
    if (refresh_)
        refresh_(f, e);
}

Query &Est03Consultas::query(const QString &name)
{
    auto &slot = queries_[name];
    if (!slot) {
        slot = std::make_unique<Query>();
        slot->setSqlText(templateText(name));
        // The report walks its statements once, forward: memory must not
        // grow with a plant's labels. Parameter queries are read whole.
        slot->setForwardOnly(templateInfo(name).kind != QueryKind::Parametros);
        if (auto h = Est03Preparo::handlerFor(name))
            slot->beforeOpen = [this, h](Query &q) {
                refresh();
                (preparo_.*h)(q);
            };
    }
    return *slot;
}

QString Est03Consultas::mainOf(int grouping)
{
    for (const auto &t : templates())
        if ((t.kind == QueryKind::Main || t.kind == QueryKind::CamaraEndereco) && t.groupings.contains(grouping))
            return t.name;
    throw std::invalid_argument("no main query for grouping " + std::to_string(grouping));
}

void Est03Consultas::bindMain(Query &q, int grouping) const
{
    // Q_CamaraEndereco takes every parameter from its preparation.
    if (grouping == 14)
        return;
    const auto num = [&q](const char *name, double v) { q.paramByName(QLatin1String(name)).setAsFloat(v); };
    num("P_CODIGO_PRODUTO", numero(f.EdtProduto));
    num("P_CODIGO_EMPRESA", numero(f.edt_empresa));
    num("P_LINHA", e.v_sequencialLinha);
    num("P_CAMARA", numero(f.edCamara));
    num("P_CONTRATO", numero(f.edContrato));
    // Bound even when the production period is off.
    q.paramByName(QStringLiteral("P_DATA_INICIAL")).setAsDateTime(std::floor(f.DT_Inicial));
    q.paramByName(QStringLiteral("P_DATA_FINAL")).setAsDateTime(std::floor(f.DT_Final));
    num("P_DIA_ESTOQUE_INI", numero(f.EdtDiasEstoqueIni));
    num("P_DIA_ESTOQUE_FIM", numero(f.EdtDiasEstoqueFim));
    num("P_TENDAL", f.chkTendal ? 1 : 0);
    // The slaughter-classification statement has only the first class.
    if (grouping != 11) {
        num("P_DESOSSA", f.chkDesossa ? 1 : 0);
        num("P_MIUDO", f.chkMiudos ? 1 : 0);
        num("P_SUBPRODUTO", f.chkSubProduto ? 1 : 0);
    }
    num("FILTRA_SIF", e.vUtilizaFiltroSIF);
    num("FILTRA_PROD_BLOQ", f.grpbxProducaoBloqueada);
    if (f.edtDataBase > 0)
        q.paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(f.edtDataBase);
    else
        q.paramByName(QStringLiteral("DATA_BASE")).clear();
    num("P_ID_TIPO_CONSERVACAO", numero(f.edtConservacao));
    // Every statement reads it in its shared filter block, grouping 11's too.
    num("FILTRA_DATA_BASE", e.vUtilizaFiltroDataBase);
    const QString name = mainOf(grouping);
    if (name == QLatin1String("Q_Produto") || name == QLatin1String("Q_LoteSeparacao")) {
        num("AGRUPA_SIF", grouping == 8 ? 1 : 0);
        num("AGRUPA_VALIDADE", grouping == 7 ? 1 : 0);
    }
}

Query &Est03Consultas::openMain()
{
    refresh();
    const int grouping = f.cmbQuebra;
    Query &q = query(mainOf(grouping));
    q.close();
    bindMain(q, grouping);
    q.open();
    return q;
}

Query &Est03Consultas::openDetail(const QString &name)
{
    Query &q = query(name);
    q.close();
    q.open();
    return q;
}

} // namespace novra::est03
