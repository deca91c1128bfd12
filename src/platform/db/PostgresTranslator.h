#pragma once
// Turns the Oracle SQL of the module's statements into PostgreSQL SQL for a
// plant database on a PostgreSQL server with orafce (search_path oracle,
// pg_catalog, public), with the same result.
//
// The output keeps the parameter syntax of the input: ":NAME" is a parameter
// and "::" one literal colon, outside quoted literals (comments included), as
// scanParams() reads them. The translator never writes PostgreSQL's "::"
// cast (it writes CAST(x AS t)), so whoever numbers the parameters ($n) turns
// every "::" left into ":". The text is written for one $n per occurrence
// (all with the name's value), so that the server types each occurrence where
// it stands, as Oracle converts a bound text at each use.
#include <QString>
#include <QStringList>
#include <functional>

namespace novra::db {

class PostgresTranslator {
public:
    // isFunction tells whether a function exists, by its upper-case
    // PostgreSQL name with schema (for example "NOVRA.PKG_NOVRA__GET_EMPRESA"),
    // so that a package function written without parentheses becomes a call.
    explicit PostgresTranslator(std::function<bool(const QString &)> isFunction = {});

    // One Oracle statement or one "BEGIN ...; ...; END;" block in, one or
    // more PostgreSQL statements out (a block becomes its statements in
    // order). Text inside string literals never changes. Throws
    // DatabaseError for absurdly deep nesting and PL/SQL control flow.
    QStringList translate(const QString &oracleSql) const;

    // NOVRA.PKG_NOVRA.GET_EMPRESA -> novra.pkg_novra__get_empresa,
    // NOVRA.SO_NUMERO -> novra.so_numero.
    static QString functionName(const QStringList &parts);
    // The per-session tables: NOVRA.CLAUSULA_IN -> pg_temp.clausula_in; empty
    // for any other table.
    static QString sessionTable(const QString &schema, const QString &name);
    // The parameter (without its colon) that the stock age range is written
    // with for the server's TRUNC(SYSDATE): whoever runs the statement binds
    // the server's day ("YYYY-MM-DD"), so the planner folds the range to two
    // constants instead of working it out again for every label.
    static const QString &todayParam();

private:
    std::function<bool(const QString &)> isFunction_;
};

} // namespace novra::db
