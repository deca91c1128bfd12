#pragma once
// The module's shared, non-visual resources: the database component behind
// the alias "Data_Base", the language dispatcher every translated form
// follows, and the localizer of the toolkit's built-in texts.
#include "Localizer.h"
#include "platform/db/Database.h"

#include <QObject>
#include <memory>

namespace novra::ui { class LanguageDispatcher; }

namespace novra::datamodule {

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *owner = nullptr);
    ~TDataModule_Library() override;

    novra::db::Database &Database1() { return *database1_; }
    novra::ui::LanguageDispatcher &siLangDispatcher_Main() { return *dispatcher_; }
    Localizer &cxLocalizer() { return *localizer_; }

    // Makes codigo_empresa the current company of the database session.
    void SetEmpresa(double codigo_empresa);

    // Design-time parameters; they serve until DBSync replaces them.
    static QStringList designTimeParams();

private:
    void DataModuleCreate();
    void Database1AfterConnect(novra::db::Database &db);

    std::unique_ptr<novra::ui::LanguageDispatcher> dispatcher_;
    std::unique_ptr<novra::db::Database> database1_;
    std::unique_ptr<Localizer> localizer_;
};

extern TDataModule_Library *DataModule_Library;

} // namespace novra::datamodule
