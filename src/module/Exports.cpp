// The four entry points of the library. Nothing may escape into the host:
// each export catches at its boundary and reports through the module's
// error handler (or a plain message while the module is not synchronised).
#include "novra_module.h"

#include "ModuleRuntime.h"
#include "Launch.h"
#include "SessionHandOver.h"
#include "platform/ui/EventGuard.h"
#include "reports/est03/F_REstoqueGeral.h"
#include "reports/est024/F_RMovimentacaoPecasQuarteadas.h"

#include <QApplication>
#include <QTimer>
#include <cstddef>

using namespace novra::module;
using novra::est024::F_RMovimentacaoPecasQuarteadas;
using novra::est024::TF_RMovimentacaoPecasQuarteadas;
using novra::est03::F_REstoqueGeral;
using novra::est03::TF_REstoqueGeral;

namespace {

template <typename Fn>
void atBoundary(Fn &&fn)
{
    novra::ui::runGuarded(nullptr, std::forward<Fn>(fn));
}

// Runs an export's work after start-up, both inside the boundary: a failing
// start-up is reported like any other error and the call ends.
template <typename Fn>
void whenStarted(Fn &&fn)
{
    atBoundary([&fn] {
        if (!startUp()) {
            qWarning("NOVRA: the report module needs the host's QApplication before it is used");
            return;
        }
        fn();
    });
}

template <typename Form>
void openReport(Form *&reference, bool modal)
{
    auto *form = new Form(applicationWindow());
    reference = form;
    if (!modal)
        adoptModelessForm(form);
    ExibeFormulario(form, modal);
}

// Start-up when the library is loaded. The loader runs this before the
// static objects of the module's other files exist, so the singletons are
// created from the host's event loop right after loading, or by the first
// export called before that. The call waits on an object of the module, not
// of the host: LibExit releases it, so a host that unloads the library
// before its event loop runs never calls into unmapped code.
__attribute__((constructor)) void moduleLoaded()
{
    if (QCoreApplication::instance())
        QTimer::singleShot(0, loadContext(), [] { atBoundary([] { startUp(); }); });
}

} // namespace

extern "C" {

NOVRA_EXPORT void DBSync(intptr_t, const NovraConnectionHandle *connection, intptr_t)
{
    whenStarted([connection] {
        applicationWindow();
        installErrorHandler();
        // Hosts built before the server kind pass a shorter struct: SQLite.
        const bool valid = connection && connection->magic == NOVRA_CONNECTION_MAGIC
                           && connection->struct_size >= offsetof(NovraConnectionHandle, kind);
        const bool server = valid && connection->struct_size >= sizeof(NovraConnectionHandle)
                            && connection->kind == NOVRA_CONNECTION_POSTGRESQL;
        const bool sqlite = valid && (connection->struct_size < sizeof(NovraConnectionHandle)
                                      || connection->kind == NOVRA_CONNECTION_SQLITE);
        if (server && connection->pg)
            synchronise(connection->pg);
        else if (sqlite && connection->db)
            synchronise(connection->db);
        else
            throw std::runtime_error("DBSync: o identificador de conexão do banco de dados é inválido.");
    });
}

NOVRA_EXPORT void Ex_F_REstoqueGeral(intptr_t, int modal)
{
    whenStarted([modal] { openReport(F_REstoqueGeral, modal != 0); });
}

NOVRA_EXPORT void Ex_F_RMovimentacaoPecasQuarteadas(intptr_t, int modal)
{
    whenStarted([modal] { openReport(F_RMovimentacaoPecasQuarteadas, modal != 0); });
}

NOVRA_EXPORT void LibExit(void)
{
    atBoundary([] { shutDown(); });
}

} // extern "C"
