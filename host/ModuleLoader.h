#pragma once
// Loads the report module with dlopen and resolves its four exports.
#include "novra_module.h"
#include <QString>

namespace novra::host {

class ModuleLoader {
public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader &) = delete;
    ModuleLoader &operator=(const ModuleLoader &) = delete;

    // Returns false and sets error() when the file does not load or lacks an export.
    bool load(const QString &path);
    void unload();              // calls LibExit first when the module was loaded
    bool loaded() const { return handle_ != nullptr; }
    QString error() const { return error_; }

    void dbSync(const NovraConnectionHandle *connection) const;
    void openEst03(bool modal) const;
    void openEst024(bool modal) const;

private:
    void *handle_ = nullptr;
    QString error_;
    decltype(&DBSync) dbSync_ = nullptr;
    decltype(&Ex_F_REstoqueGeral) est03_ = nullptr;
    decltype(&Ex_F_RMovimentacaoPecasQuarteadas) est024_ = nullptr;
    decltype(&LibExit) libExit_ = nullptr;
};

} // namespace novra::host
