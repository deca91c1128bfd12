#include "Launch.h"

#include "dbutil/ServerQueries.h"
#include "forms/F_Print_Form5.h"
#include "platform/db/FormatSettings.h"
#include "platform/ui/MessageBoxes.h"

#include <cmath>
#include <memory>

namespace novra::module {

bool clocksTooFarApart(double serverDays, double localDays)
{
    const double secondsPerDay = 86400.0;
    const auto server = std::llround(serverDays * secondsPerDay);
    // The workstation's clock to the millisecond first: a day count of
    // 15:00:00.000 may be a hair below it in binary, not a second earlier.
    const long long localMs = std::llround(localDays * secondsPerDay * 1000.0);
    const long long local = localMs >= 0 ? localMs / 1000 : -((-localMs + 999) / 1000);
    const long long threeHours = 3 * 3600;
    return server - threeHours > local || server + threeHours < local;
}

void ExibeFormulario(forms::TF_Print_Form5 *form, bool modal)
{
    // Both clocks are read whatever the mode; a failing server read ends the
    // call with the form created and not shown.
    const double server = U_NOVRA::DataHoraServidor();
    const double local = db::nowAsDays();
    if (!modal) {
        form->show();
        return;
    }
    std::unique_ptr<forms::TF_Print_Form5> release(form);
    if (clocksTooFarApart(server, local)) {
        ui::showWarning(nullptr, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    form->exec();
}

} // namespace novra::module
