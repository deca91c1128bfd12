#include "Est03Consultas.h"

#include "reports/est03/Est03Filtro.h"
#include "reports/est03/Est03Sql.h"

namespace novra::est03 {

using db::Query;

Est03Consultas::Est03Consultas(Est03Preparo::MasterLookup master)
    : preparo_(run, master ? std::move(master) : [this](const QString &name) -> Est03Preparo::MainRow {
          Query &m = query(name);
          return [&m](const QString &column) { return m.fieldByName(column).value(); };
      })
{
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
            slot->beforeOpen = [this, h](Query &q) { (preparo_.*h)(q); };
    }
    return *slot;
}

QString Est03Consultas::mainOf(int grouping)
{
    return QLatin1String(est03::grouping(grouping).principal);
}

void Est03Consultas::bindMain(Query &q, int grouping) const
{
    const Est03Grouping &g = est03::grouping(grouping);
    if (g.ligaPainel)
        ligaPainel(q, run, g);
}

Query &Est03Consultas::openMain()
{
    const Est03Grouping &g = run.grouping();
    Query &q = query(QLatin1String(g.principal));
    q.close();
    // A synthetic run reads its groups with nothing beside them: the server
    // may then plan the statement in parallel. An analytic run opens its
    // lists row by row, so its main statement keeps the connection free,
    // spooled on the server so that it still runs in parallel.
    q.setStreaming(run.analitico() ? db::Streaming::Spooled : db::Streaming::Whole);
    bindMain(q, g.index);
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
