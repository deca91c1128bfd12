#include "HostSession.h"

#include "plantdb/PlantDb.h"

#include <QFileInfo>
#include <sqlite3.h>
#include <stdexcept>

namespace novra::host {

HostSession::~HostSession() { close(); }

void HostSession::open(const SessionOptions &options)
{
    close();
    plantdb::installAutoExtension();
    if (!options.createDemo && !QFileInfo::exists(options.databaseFile))
        throw std::runtime_error("o arquivo não existe (--create-demo cria uma planta de demonstração)");
    plantdb::DemoOptions demo;
    demo.labels = options.demoLabels;
    db_ = plantdb::openPlant(options.databaseFile, options.createDemo, demo);
    plantdb::login(db_, options.user);
    // What the ERP does on its own connection after logging in.
    exec(QStringLiteral("SELECT NOVRA__SET_NLS_PARAMETERS()"));
    exec(QStringLiteral("SELECT NOVRA__PKG_NOVRA__SET_EMPRESA(%1)").arg(options.company));
}

void HostSession::close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

std::vector<std::pair<QString, QString>> HostSession::parameterRows(const SessionOptions &options)
{
    return {
        {QStringLiteral("SERVER NAME"), options.databaseFile},
        {QStringLiteral("USER NAME"), options.user},
        {QStringLiteral("NET PROTOCOL"), QStringLiteral("SQLITE")},
        {QStringLiteral("OPEN MODE"), QStringLiteral("READ/WRITE")},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
    };
}

void HostSession::writeParameterRows(const std::vector<std::pair<QString, QString>> &rows)
{
    sqlite3_stmt *st = nullptr;
    const char *sql = "INSERT INTO \"NOVRA.NOVRA_SESSION\" (NAME, N_VALUE, C_VALUE) VALUES (?1, ?2, ?3)";
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    int order = 1;
    for (const auto &[name, value] : rows) {
        const QByteArray n = (QStringLiteral("*BDE*") + name).toUtf8();
        const QByteArray v = value.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, order++);
        sqlite3_bind_text(st, 3, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) {
            const std::string err = sqlite3_errmsg(db_);
            sqlite3_finalize(st);
            throw std::runtime_error(err);
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void HostSession::exec(const QString &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string message = err ? err : "erro desconhecido";
        sqlite3_free(err);
        throw std::runtime_error(message);
    }
}

} // namespace novra::host
