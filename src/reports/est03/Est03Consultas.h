#pragma once
// The EST03 queries of one form: each holds its assembled template and runs
// its preparation handler when opened, reading the run; the driver's
// bindings of a grouping's main query.
#include "platform/db/Query.h"
#include "reports/est03/Est03Preparo.h"
#include "reports/est03/Est03Run.h"

#include <QString>
#include <map>
#include <memory>

namespace novra::est03 {

class Est03Consultas {
public:
    // master: where a detail query finds its main row; none: the current
    // row of the main query of that name among these.
    explicit Est03Consultas(Est03Preparo::MasterLookup master = {});
    Est03Consultas(const Est03Consultas &) = delete;
    Est03Consultas &operator=(const Est03Consultas &) = delete;

    // The run every statement reads, set by the driver once per run.
    Est03Run run;

    // The query of that name, created on first use.
    db::Query &query(const QString &name);
    // Main query of a grouping ("Q_Produto" for the three product groupings).
    static QString mainOf(int grouping);

    // Binds the driver's parameters of the main query of a grouping (none
    // for a grouping whose preparation binds them all).
    void bindMain(db::Query &q, int grouping) const;
    // Closes, binds and opens the main query of the run's grouping.
    db::Query &openMain();
    // Closes and opens a detail query for the current row of its main query.
    db::Query &openDetail(const QString &name);

private:
    Est03Preparo preparo_;
    std::map<QString, std::unique_ptr<db::Query>> queries_;
};

} // namespace novra::est03
