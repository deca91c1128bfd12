#include "Est03Harness.h"

#include "platform/db/FormatSettings.h"
#include "plantdb/oracle/SessionState.h"
#include "reports/est03/Est03Sql.h"

#include <cmath>
#include <stdexcept>

using novra::db::Query;

namespace est03_test {

double dia(int y, int m, int d)
{
    return novra::db::encodeDate(y, m, d);
}

Est03Harness::Est03Harness()
    : preparo_(f, e, [this](const QString &name) -> Query & { return query(name); })
{
}

Query &Est03Harness::query(const QString &name)
{
    auto &slot = queries_[name];
    if (!slot) {
        slot = std::make_unique<Query>();
        slot->setSqlText(novra::est03::templateText(name));
        if (auto h = novra::est03::Est03Preparo::handlerFor(name))
            slot->beforeOpen = [this, h](Query &q) { (preparo_.*h)(q); };
    }
    return *slot;
}

QString Est03Harness::mainOf(int grouping)
{
    for (const auto &t : novra::est03::templates())
        if ((t.kind == novra::est03::QueryKind::Main || t.kind == novra::est03::QueryKind::CamaraEndereco)
            && t.groupings.contains(grouping))
            return t.name;
    throw std::invalid_argument("no grouping");
}

static double numero(const QString &t)
{
    return QString(t).replace(',', '.').toDouble();
}

Query &Est03Harness::openMain()
{
    const QString name = mainOf(f.cmbQuebra);
    Query &q = query(name);
    q.close();
    if (f.cmbQuebra != 14) {
        const auto set = [&](const char *p, double v) {
            if (auto *x = q.findParam(QLatin1String(p)))
                x->setAsFloat(v);
        };
        set("P_CODIGO_PRODUTO", numero(f.EdtProduto));
        set("P_CODIGO_EMPRESA", numero(f.edt_empresa));
        set("P_LINHA", e.v_sequencialLinha);
        set("P_CAMARA", numero(f.edCamara));
        set("P_CONTRATO", numero(f.edContrato));
        q.paramByName("P_DATA_INICIAL").setAsDateTime(std::floor(f.DT_Inicial));
        q.paramByName("P_DATA_FINAL").setAsDateTime(std::floor(f.DT_Final));
        set("P_DIA_ESTOQUE_INI", numero(f.EdtDiasEstoqueIni));
        set("P_DIA_ESTOQUE_FIM", numero(f.EdtDiasEstoqueFim));
        set("P_TENDAL", f.chkTendal);
        set("P_DESOSSA", f.chkDesossa);
        set("P_MIUDO", f.chkMiudos);
        set("P_SUBPRODUTO", f.chkSubProduto);
        set("FILTRA_SIF", e.vUtilizaFiltroSIF);
        set("FILTRA_PROD_BLOQ", f.grpbxProducaoBloqueada);
        if (f.edtDataBase > 0)
            q.paramByName("DATA_BASE").setAsDateTime(f.edtDataBase);
        else
            q.paramByName("DATA_BASE").clear();
        set("P_ID_TIPO_CONSERVACAO", numero(f.edtConservacao));
        set("FILTRA_DATA_BASE", e.vUtilizaFiltroDataBase);
        set("AGRUPA_SIF", f.cmbQuebra == 8);
        set("AGRUPA_VALIDADE", f.cmbQuebra == 7);
    }
    q.open();
    return q;
}

Query &Est03Harness::openDetail(const QString &name)
{
    Query &q = query(name);
    q.close();
    q.open();
    return q;
}

} // namespace est03_test
