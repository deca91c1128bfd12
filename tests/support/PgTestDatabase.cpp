/*
 * Gives one test its own database on the server named by NOVRA_PG_HOST and NOVRA_PG_PORT, and
 * drops it when the object dies. Creating and dropping each go through adminExec, which opens a
 * short connection to the postgres database as postgres. admin() opens one connection to the test
 * database on first use and keeps it. createPlantFrom uses that connection to build the schema,
 * copy a SQLite plant and create logins, in that order.
 */
#include "PgTestDatabase.h"
#include "plantdb/server/PlantServer.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <libpq-fe.h>

#include <stdexcept>
#include <string>

namespace novra_test {

namespace {

// Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
// doubled again: a'b becomes 'a\'b'.
QString quoted(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString serverConninfo(const QString &database, const QString &user, const QString &password)
{
    QString info = QStringLiteral("host=%1 dbname=%2 user=%3 connect_timeout=30")
                       .arg(quoted(qEnvironmentVariable("NOVRA_PG_HOST")), quoted(database), quoted(user));
    const QString port = qEnvironmentVariable("NOVRA_PG_PORT");
    // With no port set the key is left out and libpq picks its default.
    if (!port.isEmpty())
        info += QStringLiteral(" port=") + quoted(port);
    if (!password.isEmpty())
        info += QStringLiteral(" password=") + quoted(password);
    return info;
}

void adminExec(const std::string &sql)
{
    PGconn *conn = PQconnectdb(serverConninfo(QStringLiteral("postgres"), QStringLiteral("postgres"), {}).toUtf8().constData());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = PQerrorMessage(conn);
    } else {
        PGresult *r = PQexec(conn, sql.c_str());
        // Only PGRES_COMMAND_OK passes, so a statement that returns rows is reported as an error.
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            error = PQresultErrorMessage(r);
        PQclear(r);
    }
    // The connection is closed before any throw, whether the connect or the statement failed.
    PQfinish(conn);
    if (!error.empty())
        throw std::runtime_error(sql + ": " + error);
}

} // namespace

// Only the host variable is checked; the port may still be unset.
bool PgTestDatabase::serverConfigured() { return !qEnvironmentVariableIsEmpty("NOVRA_PG_HOST"); }

PgTestDatabase::PgTestDatabase()
{
    // Lower case letters and digits only: no quoting needed anywhere.
    name_ = QStringLiteral("novra_test_%1_%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::system()->generate64(), 0, 36);
    adminExec("CREATE DATABASE " + name_.toStdString());
}

PgTestDatabase::~PgTestDatabase()
{
    // The cached connection is closed before the drop; WITH (FORCE) ends any other sessions still
    // open on the database.
    if (admin_)
        PQfinish(admin_);
    // Errors are swallowed because a destructor must not throw.
    try {
        adminExec("DROP DATABASE IF EXISTS " + name_.toStdString() + " WITH (FORCE)");
    } catch (...) {
        // The server is going away with the test run anyway.
    }
}

QString PgTestDatabase::conninfo(const QString &user, const QString &password) const
{
    return serverConninfo(name_, user, password);
}

PGconn *PgTestDatabase::admin()
{
    if (!admin_) {
        admin_ = PQconnectdb(conninfo().toUtf8().constData());
        if (PQstatus(admin_) != CONNECTION_OK) {
            const std::string error = PQerrorMessage(admin_);
            PQfinish(admin_);
            admin_ = nullptr;
            throw std::runtime_error(error);
        }
        // Set on the kept connection only; adminExec's connections leave the encoding as it is.
        PQsetClientEncoding(admin_, "UTF8");
    }
    return admin_;
}

void PgTestDatabase::createPlantFrom(sqlite3 *plant)
{
    namespace server = novra::plantdb::server;
    // All three steps share the connection from admin(), which throws if it cannot connect.
    server::createSchema(admin());
    server::copyPlant(plant, admin());
    server::createLogins(admin(), loginPassword());
}

} // namespace novra_test
