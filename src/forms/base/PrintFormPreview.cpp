// TF_Print_Form5::Preview, apart from the rest of the form so that the form
// base does not pull the preview window into every translation unit.
#include "forms/F_Preview.h"
#include "forms/F_Print_Form5.h"
#include "platform/report/Report.h"

#include <memory>

namespace novra::forms {

void TF_Print_Form5::Preview(report::Report &Report)
{
    // Owned here for the length of the run only, released on every path.
    auto preview = std::make_unique<TF_Preview>();
    preparePreview(*preview, Report);
    preview->Execute(Report);
    // A preview closed before its last page leaves its statements open, with
    // their rows and, on the embedded database, a read lock.
    Report.releasePipelines();
}

void TF_Print_Form5::preparePreview(TF_Preview &, report::Report &) {}

} // namespace novra::forms
