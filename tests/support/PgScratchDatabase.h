#pragma once
// A fresh database on the throwaway test server (NOVRA_PG_HOST / NOVRA_PG_PORT,
// started by the test script), dropped again at the end. Tests that need it
// skip when no server was started.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <atomic>
#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace novra::testing {

class PgScratchDatabase {
public:
    static bool available() { return !qEnvironmentVariableIsEmpty("NOVRA_PG_HOST"); }

    PgScratchDatabase()
    {
        static std::atomic<int> counter{0};
        name_ = QStringLiteral("novra_t%1_%2").arg(::getpid()).arg(++counter);
        admin_ = connect(QStringLiteral("postgres"));
        exec(admin_, "CREATE DATABASE " + name_.toStdString() + " TEMPLATE template0 ENCODING 'UTF8'");
    }
    ~PgScratchDatabase()
    {
        exec(admin_, "DROP DATABASE IF EXISTS " + name_.toStdString() + " WITH (FORCE)", false);
        PQfinish(admin_);
    }
    PgScratchDatabase(const PgScratchDatabase &) = delete;
    PgScratchDatabase &operator=(const PgScratchDatabase &) = delete;

    const QString &name() const { return name_; }
    // Key/value connection string of this database for a user (the server's
    // superuser when empty).
    QString conninfo(const QString &user = {}) const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
            .arg(qEnvironmentVariable("NOVRA_PG_HOST"), port(), name_, user.isEmpty() ? QStringLiteral("postgres") : user);
    }
    // A new superuser connection to this database; the caller finishes it.
    PGconn *connectAsAdmin() const { return connect(name_); }

    static void exec(PGconn *conn, const std::string &sql, bool check = true)
    {
        PGresult *r = PQexec(conn, sql.c_str());
        const ExecStatusType st = PQresultStatus(r);
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        if (check && st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            throw std::runtime_error(sql + ": " + error);
    }

private:
    static QString port()
    {
        const QString p = qEnvironmentVariable("NOVRA_PG_PORT");
        return p.isEmpty() ? QStringLiteral("5432") : p;
    }
    static PGconn *connect(const QString &db)
    {
        const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=postgres")
                                    .arg(qEnvironmentVariable("NOVRA_PG_HOST"), port(), db)
                                    .toUtf8();
        PGconn *c = PQconnectdb(info.constData());
        if (PQstatus(c) != CONNECTION_OK) {
            const std::string error = PQerrorMessage(c);
            PQfinish(c);
            throw std::runtime_error("test server: " + error);
        }
        return c;
    }

    QString name_;
    PGconn *admin_ = nullptr;
};

} // namespace novra::testing
