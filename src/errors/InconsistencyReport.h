#pragma once
// Layout of the printed list of accounting inconsistencies (A4 portrait).
#include "platform/report/Report.h"

#include <memory>

namespace novra::errors {

std::unique_ptr<report::Report> buildInconsistencyReport(report::DataPipeline *pipeline);

} // namespace novra::errors
