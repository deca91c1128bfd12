/*
 * Builds a demo plant database once per process in a temporary directory. Each test then opens its
 * own SQLite connection to it, logs in, attaches the connection as the alias Data_Base, and
 * installs a statement trace and an error handler that records each message and forwards it to a
 * freshly created F_Erro. exec, scalar, count and collect use the raw handle and bypass the
 * module; failureOf, openGuarded and serverDateText go through the module's Query on Data_Base.
 * TearDown undoes SetUp in reverse order.
 */
#include "ErrorsFixture.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/EventGuard.h"
#include "plantdb/PlantDb.h"

#include <QTemporaryDir>
#include <sqlite3.h>
#include <stdexcept>

using novra::errors::F_Erro;
using novra::errors::TF_Erro;

namespace {

QTemporaryDir &plantDir()
{
    // A function-local static, so the directory and plant.db last until the process exits and are
    // shared by every suite.
    static QTemporaryDir dir;
    return dir;
}

// SQLite's statement trace callback: for SQLITE_TRACE_STMT the last argument is the statement's
// SQL text, and the context is the fixture's trace list.
int onStatement(unsigned type, void *context, void *, void *sql)
{
    if (type == SQLITE_TRACE_STMT && sql)
        static_cast<QStringList *>(context)->append(QString::fromUtf8(static_cast<const char *>(sql)));
    return 0;
}

} // namespace

QString ErrorsFixture::plantPath() { return plantDir().filePath(QStringLiteral("plant.db")); }

void ErrorsFixture::SetUpTestSuite()
{
    // SetUpTestSuite runs once per derived suite, and this flag keeps the plant from being built
    // again in the same process.
    static bool created = false;
    if (created)
        return;
    novra::plantdb::installAutoExtension();
    novra::plantdb::DemoOptions demo;
    demo.labels = 200;
    // The connection that builds the plant is closed at once; each test opens its own in SetUp.
    sqlite3_close_v2(novra::plantdb::openPlant(plantPath(), true, demo));
    created = true;
}

void ErrorsFixture::SetUp()
{
    handle = novra::plantdb::openPlant(plantPath(), false);
    novra::plantdb::login(handle, QStringLiteral("NOVRA"));
    database = std::make_unique<novra::db::Database>(QStringLiteral("Data_Base"));
    database->attach(handle);
    {
        novra::db::Query nls;
        nls.setSqlText(QStringLiteral("BEGIN NOVRA.SET_NLS_PARAMETERS; END;"));
        nls.execSql();
    }
    // Tracing starts after the NLS setup, so that block never appears in trace.
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, onStatement, &trace);

    F_Erro = new TF_Erro(nullptr);
    // The message is recorded before the F_Erro check, so handled counts it even when no dialog
    // exists.
    novra::ui::setErrorHandler([this](QObject *sender, const QString &message) {
        handled << message;
        if (F_Erro)
            F_Erro->Translate(sender, message);
    });
}

void ErrorsFixture::TearDown()
{
    // The handler goes first, so no message can reach the deleted dialog. The database is released
    // before its handle is closed.
    novra::ui::resetErrorHandler();
    delete F_Erro;
    F_Erro = nullptr;
    database.reset();
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    sqlite3_close_v2(handle);
}

void ErrorsFixture::exec(const QString &sql)
{
    char *error = nullptr;
    // SQLite allocates the error text, so it is copied and then freed with sqlite3_free; "?"
    // stands in when none is given.
    if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text + " in: " + sql.toStdString());
    }
}

QString ErrorsFixture::scalar(const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(handle)) + " in: " + sql.toStdString());
    QString value;
    // No row gives an empty string, while a NULL first column gives "null".
    if (sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_type(st, 0) == SQLITE_NULL
                    ? QStringLiteral("null")
                    : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return value;
}

int ErrorsFixture::count(const QString &from) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + from).toInt(); }

void ErrorsFixture::collect(int empresa, double data, const QString &chave, const QString &especie,
                            const QString &documento, const QString &descricao)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(handle, "SELECT NOVRA_FIS__PKG_INCONSISTENCIA_CONTABIL__ADICIONA(?1, ?2, ?3, ?4, ?5, ?6)", -1, &st,
                       nullptr);
    sqlite3_bind_int(st, 1, empresa);
    sqlite3_bind_double(st, 2, data);
    const QByteArray texts[] = {chave.toUtf8(), especie.toUtf8(), documento.toUtf8(), descricao.toUtf8()};
    for (int i = 0; i < 4; ++i)
        sqlite3_bind_text(st, 3 + i, texts[i].constData(), int(texts[i].size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    // The call is a SELECT, so success normally returns SQLITE_ROW; DONE is accepted too.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(handle));
}

QString ErrorsFixture::failureOf(const QString &sql)
{
    try {
        novra::db::Query q;
        q.setSqlText(sql);
        q.open();
    } catch (const novra::db::DatabaseError &e) {
        // Returns the database's own message; a statement that opens without failing gives the
        // marker text instead.
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

void ErrorsFixture::openGuarded(const QString &sql)
{
    novra::ui::runGuarded(nullptr, [&] {
        novra::db::Query q;
        q.setSqlText(sql);
        q.open();
    });
}

bool ErrorsFixture::traced(const QString &fragment) const { return tracedAt(fragment) >= 0; }

int ErrorsFixture::tracedAt(const QString &fragment) const
{
    // Matching ignores case, so "substr" also finds SUBSTR.
    for (int i = 0; i < trace.size(); ++i)
        if (trace[i].contains(fragment, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString serverDateText()
{
    novra::db::Query q;
    // The dd/mm/yyyy format gives ten characters, for example 02/12/2026.
    q.setSqlText(QStringLiteral("select to_char(sysdate, 'dd/mm/yyyy') hoje from dual"));
    q.open();
    return q.fieldByName(QStringLiteral("hoje")).asString();
}
