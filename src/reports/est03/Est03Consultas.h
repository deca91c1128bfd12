#pragma once
// The EST03 queries of one form: each holds its assembled template and runs
// its preparation handler when opened, with the panel values and run state
// refreshed first; the run driver's bindings of a grouping's main query.
#include "platform/db/Query.h"
#include "reports/est03/Est03Preparo.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace novra::est03 {

class Est03Consultas {
public:
    // Fills the panel values and the run state; runs before every open.
    // None: f and e are set by the caller.
    using Refresh = std::function<void(Est03Filtros &, Est03Estado &)>;
    explicit Est03Consultas(Refresh refresh = {});
    Est03Consultas(const Est03Consultas &) = delete;
    Est03Consultas &operator=(const Est03Consultas &) = delete;

    Est03Filtros f;
    Est03Estado e;

    // The query of that name, created on first use.
    db::Query &query(const QString &name);
    // Main query of a grouping ("Q_Produto" for 4, 7 and 8).
    static QString mainOf(int grouping);

    // Binds the driver's parameters of the main query of a grouping, each by
    // name: a parameter the statement lacks is an error, not a silent skip.
    void bindMain(db::Query &q, int grouping) const;
    // Closes, binds and opens the main query of grouping f.cmbQuebra.
    db::Query &openMain();
    // Closes and opens a detail query for the current row of its main query.
    db::Query &openDetail(const QString &name);

private:
    void refresh();
    Refresh refresh_;
    Est03Preparo preparo_;
    std::map<QString, std::unique_ptr<db::Query>> queries_;
};

} // namespace novra::est03
