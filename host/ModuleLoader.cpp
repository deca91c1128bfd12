/*
 * Loads the report module with dlopen and resolves its four exports. Calls into the module go
 * through the stored function pointers. A failed load leaves every pointer null, so dbSync and the
 * open calls then do nothing.
 */
#include "ModuleLoader.h"

#include <dlfcn.h>

namespace novra::host {

ModuleLoader::~ModuleLoader() { unload(); }

bool ModuleLoader::load(const QString &path)
{
    // Unloading first means a second load ends the previous module, with its LibExit, before the
    // new one is mapped.
    unload();
    // Kept mapped after dlclose: Qt may still hold pointers into the module
    // (meta-objects, translators) until the application ends.
    handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        const char *why = dlerror();
        error_ = QStringLiteral("Não foi possível carregar o módulo %1: %2").arg(path, QString::fromLocal8Bit(why ? why : "?"));
        return false;
    }
    auto resolve = [this](const char *name) { return dlsym(handle_, name); };
    dbSync_ = reinterpret_cast<decltype(dbSync_)>(resolve("DBSync"));
    est03_ = reinterpret_cast<decltype(est03_)>(resolve("Ex_F_REstoqueGeral"));
    est024_ = reinterpret_cast<decltype(est024_)>(resolve("Ex_F_RMovimentacaoPecasQuarteadas"));
    libExit_ = reinterpret_cast<decltype(libExit_)>(resolve("LibExit"));
    // Resolves all four exports together. If any one is missing, the library is closed without
    // calling anything in it.
    if (!dbSync_ || !est03_ || !est024_ || !libExit_) {
        error_ = QStringLiteral("O arquivo %1 não é o módulo de relatórios (faltam funções exportadas).").arg(path);
        libExit_ = nullptr; // never call into a foreign library
        dlclose(handle_);
        handle_ = nullptr;
        return false;
    }
    return true;
}

// LibExit runs before dlclose, while the module's code is still mapped. The pointers are then set
// to null so later calls do nothing.
void ModuleLoader::unload()
{
    if (!handle_)
        return;
    if (libExit_)
        libExit_();
    dlclose(handle_);
    handle_ = nullptr;
    dbSync_ = nullptr;
    est03_ = nullptr;
    est024_ = nullptr;
    libExit_ = nullptr;
}

void ModuleLoader::dbSync(const NovraConnectionHandle *connection) const
{
    // The header says the module ignores its first and third arguments, so both are passed as 0.
    if (dbSync_)
        dbSync_(0, connection, 0);
}

void ModuleLoader::openEst03(bool modal) const
{
    if (est03_)
        est03_(0, modal ? 1 : 0);
}

void ModuleLoader::openEst024(bool modal) const
{
    if (est024_)
        est024_(0, modal ? 1 : 0);
}

} // namespace novra::host
