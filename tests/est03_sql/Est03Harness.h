#pragma once
// The EST03 queries of one form on a plant database: each query holds its
// assembled template and runs its preparation handler when opened; the
// driver's bindings of a main query are done here as the run driver does.
#include "platform/db/Query.h"
#include "reports/est03/Est03Preparo.h"

#include <QString>
#include <map>
#include <memory>

namespace est03_test {

class Est03Harness {
public:
    Est03Harness();
    novra::est03::Est03Filtros f;
    novra::est03::Est03Estado e;

    // The query of that name, created on first use.
    novra::db::Query &query(const QString &name);
    // Binds the driver's parameters of the main query of grouping cmbQuebra and opens it.
    novra::db::Query &openMain();
    // Opens a detail query for the current row of its main query.
    novra::db::Query &openDetail(const QString &name);

    static QString mainOf(int grouping);

private:
    novra::est03::Est03Preparo preparo_;
    std::map<QString, std::unique_ptr<novra::db::Query>> queries_;
};

double dia(int y, int m, int d);   // day count of a date

} // namespace est03_test
