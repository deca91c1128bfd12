/*
 * Keeps the module's process-wide objects in file-level variables and creates or destroys them as
 * a unit. startUp builds the six singletons once a QApplication exists, then sets the number and
 * date formats. shutDown undoes this in a fixed order: error handler, singletons, adopted modeless
 * forms, hidden window. loadContext and applicationWindow are created lazily on first request and
 * live until shutDown, which deletes the load context even when startUp never succeeded.
 */
#include "ModuleRuntime.h"

#include "datamodule/DataModule_Library.h"
#include "errors/F_Erro.h"
#include "lookup/F_PesquisaGlobal.h"
#include "lookup/F_PesquisaGlobal2.h"
#include "lookup/F_PesquisaGlobal5.h"
#include "lookup/F_PesquisaGlobal5Report.h"
#include "platform/db/FormatSettings.h"
#include "platform/ui/EventGuard.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace novra::module {

using datamodule::DataModule_Library;
using datamodule::TDataModule_Library;
using errors::F_Erro;
using errors::TF_Erro;
using namespace lookup;

namespace {
bool g_started = false;
QObject *g_loadContext = nullptr;
QWidget *g_appWindow = nullptr;
// Guarded pointers: a form already deleted elsewhere reads as null here, and deleting null in
// shutDown does nothing.
std::vector<QPointer<QWidget>> g_modelessForms;

template <typename T>
void release(T *&reference)
{
    T *object = reference;
    reference = nullptr;    // cleared first: nothing may reach a half-destroyed singleton
    delete object;
}

void releaseSingletons()
{
    // Released in the order they were created, each through release() so its global is null before
    // its destructor runs.
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal5Report);
    release(F_Erro);
    release(DataModule_Library);
}
} // namespace

bool startUp()
{
    // Repeat calls after a success do nothing and report success again.
    if (g_started)
        return true;
    if (!QApplication::instance())
        return false;
    try {
        F_PesquisaGlobal = new TF_PesquisaGlobal(nullptr);
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2(nullptr);
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5(nullptr);
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report(nullptr);
        F_Erro = new TF_Erro(nullptr);
        DataModule_Library = new TDataModule_Library(nullptr);
    } catch (...) {
        releaseSingletons();
        throw;
    }
    // Numbers as the workstation writes them; dates always as the module sets them.
    db::FormatSettings::resetFromSystemLocale();
    db::FormatSettings::current().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    g_started = true;
    return true;
}

QObject *loadContext()
{
    if (!g_loadContext)
        g_loadContext = new QObject;
    return g_loadContext;
}

QWidget *applicationWindow()
{
    if (!g_appWindow) {
        g_appWindow = new QWidget(nullptr);
        g_appWindow->setObjectName(QStringLiteral("NovraModuleApplication"));
        // WA_DontShowOnScreen keeps the window invisible even if shown, so it can parent the
        // module's dialogs without appearing.
        g_appWindow->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return g_appWindow;
}

void installErrorHandler()
{
    ui::setErrorHandler([](QObject *sender, const QString &message) {
        // The handler can outlive the error form; once F_Erro is released and null, a reported
        // error is simply not passed on.
        if (F_Erro)
            F_Erro->Translate(sender, message);
    });
}

void removeErrorHandler() { ui::setErrorHandler(nullptr); }

void adoptModelessForm(QWidget *form) { g_modelessForms.emplace_back(form); }

void shutDown()
{
    delete g_loadContext;   // a start-up still waiting in the event loop goes with it
    g_loadContext = nullptr;
    if (!g_started)
        return;
    removeErrorHandler();
    releaseSingletons();
    // Forms still open would outlive the code that draws them once the
    // host unloads the library.
    for (auto &form : g_modelessForms)
        delete form.data();
    g_modelessForms.clear();
    delete g_appWindow;
    g_appWindow = nullptr;
    g_started = false;
}

} // namespace novra::module
