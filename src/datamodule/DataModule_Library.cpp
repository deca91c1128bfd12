#include "DataModule_Library.h"

#include "ModuleConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/LanguageDispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace novra::datamodule {

TDataModule_Library *DataModule_Library = nullptr;

namespace {
const QString kTranslationFile = QStringLiteral("traducaodevexpress.ini");

// The current company as the session parameter gives it: 1 when it is missing
// or not a number (the module's number format, decimal comma or point).
double companyParameter(const novra::db::Database &db)
{
    QString text = db.param(QStringLiteral("DEFAULT COMPANY")).trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 1.0;
}
} // namespace

TDataModule_Library::TDataModule_Library(QObject *owner)
    : QObject(owner),
      dispatcher_(std::make_unique<novra::ui::LanguageDispatcher>()),
      database1_(std::make_unique<novra::db::Database>(QStringLiteral("Data_Base"))),
      localizer_(std::make_unique<Localizer>())
{
    setObjectName(QStringLiteral("DataModule_Library"));
    novra::ui::LanguageDispatcher::setMain(dispatcher_.get());
    database1_->setParams(designTimeParams());
    database1_->afterConnect = [this](novra::db::Database &db) { Database1AfterConnect(db); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    localizer_->deactivate();
    if (novra::ui::LanguageDispatcher::main() == dispatcher_.get())
        novra::ui::LanguageDispatcher::setMain(nullptr);
    // Releasing the component never closes a connection it only adopted.
    database1_->closeDataSets();
    database1_->detach();
}

QStringList TDataModule_Library::designTimeParams()
{
    const auto config = ModuleConfig::load();
    return {
        QStringLiteral("SERVER NAME=") + config.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + config.userName,
        QStringLiteral("PASSWORD=") + config.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(kTranslationFile);
    if (!QFile::exists(path))
        return;
    localizer_->loadFromFile(path);   // a file that exists but cannot be read fails the creation
    localizer_->setLanguageIndex(1);
    localizer_->activate();
}

void TDataModule_Library::Database1AfterConnect(novra::db::Database &db)
{
    novra::db::Query q(db.alias());
    // On a plant server the session tables are temporary tables each
    // connection creates for itself.
    if (db.dialect() == novra::db::Dialect::Postgres) {
        q.setSqlText(QStringLiteral("SELECT NOVRA.INICIAR_SESSAO() FROM DUAL"));
        q.open();
        q.close();
    }
    const auto config = ModuleConfig::load();
    // The password goes into the statement text because the role statement
    // takes no parameters; it is never logged or shown.
    QString password = config.rolePasswordFor(db.param(QStringLiteral("SERVER NAME")));
    q.setSqlText(QStringLiteral("SET ROLE NOVRA_USER IDENTIFIED BY ") + password);
    q.execSql();
    q.setSqlText(QStringLiteral("BEGIN NOVRA.SET_NLS_PARAMETERS; END;"));
    q.execSql();
    q.setSqlText(QStringLiteral("BEGIN NOVRA.PKG_NOVRA.SET_EMPRESA(:empresa); END;"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(companyParameter(db));
    q.execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    novra::db::Query q(QStringLiteral("Data_Base"));
    q.setSqlText(QStringLiteral("BEGIN NOVRA.PKG_NOVRA.SET_EMPRESA(:empresa); END;"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    q.execSql();
}

} // namespace novra::datamodule
