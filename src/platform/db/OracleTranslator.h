#pragma once
// Turns the Oracle SQL of the module's statements into SQLite SQL that the
// substitute plant database runs with the same result.
#include <QString>
#include <QStringList>
#include <functional>

namespace novra::db {

class OracleTranslator {
public:
    // isFunction tells whether an upper-case SQLite function name (for
    // example "NOVRA__PKG_NOVRA__GET_EMPRESA") is registered, so that a
    // package function written without parentheses becomes a call.
    explicit OracleTranslator(std::function<bool(const QString &)> isFunction = {});

    // One Oracle statement or one "BEGIN ...; ...; END;" block in, one or
    // more SQLite statements out (a block becomes its statements in order).
    // Text inside string literals never changes. Throws DatabaseError only
    // for absurdly deep nesting of parentheses or CASE.
    QStringList translate(const QString &oracleSql) const;

    // Name mapping used for tables and views: NOVRA_VEN.PRODUTO -> "NOVRA_VEN.PRODUTO";
    // for functions and procedures: NOVRA.PKG_NOVRA.GET_EMPRESA -> NOVRA__PKG_NOVRA__GET_EMPRESA.
    static QString tableName(const QString &schema, const QString &name);
    static QString functionName(const QStringList &parts);
    static const QStringList &schemas();

private:
    std::function<bool(const QString &)> isFunction_;
};

} // namespace novra::db
