#pragma once
// Shows a newly created report form, modally after the clock check or modelessly.
namespace novra::forms { class TF_Print_Form5; }

namespace novra::module {

// True when the server and workstation clocks (days) differ by more than
// three hours, compared at the server clock's one-second resolution.
bool clocksTooFarApart(double serverDays, double localDays);

void ExibeFormulario(forms::TF_Print_Form5 *form, bool modal);

} // namespace novra::module
