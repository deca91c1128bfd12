#pragma once
// A database of its own on the throwaway PostgreSQL test server
// (NOVRA_PG_HOST / NOVRA_PG_PORT, set by scripts/test.sh), dropped at the
// end, so that tests run isolated and in parallel.
#include <QString>

typedef struct pg_conn PGconn;
struct sqlite3;

namespace novra_test {

class PgTestDatabase {
public:
    // False when NOVRA_PG_HOST is not set: the caller skips.
    static bool serverConfigured();

    // Creates a new, uniquely named, empty database. Throws std::runtime_error.
    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase &) = delete;
    PgTestDatabase &operator=(const PgTestDatabase &) = delete;

    const QString &name() const { return name_; }
    // Connection string to this database; the superuser (trusted on the
    // socket) by default.
    QString conninfo(const QString &user = QStringLiteral("postgres"), const QString &password = {}) const;
    // A superuser connection to this database, owned by this object.
    PGconn *admin();

    // Makes this database the server twin of an SQLite plant (a test's
    // fixture or a demo): schema, every row, and a login per plant user with
    // loginPassword().
    void createPlantFrom(sqlite3 *plant);
    // The password of the test logins (roles are shared by the whole server,
    // so every test uses the same one).
    static QString loginPassword() { return QStringLiteral("senha-dos-testes"); }

private:
    QString name_;
    PGconn *admin_ = nullptr;
};

} // namespace novra_test

// In a test body: skips the test when there is no server to run it on.
#define NOVRA_REQUIRE_PG_SERVER()                                                                                      \
    if (!novra_test::PgTestDatabase::serverConfigured())                                                               \
    GTEST_SKIP() << "NOVRA_PG_HOST is not set: no PostgreSQL test server"
