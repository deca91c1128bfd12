#pragma once
// Oracle number format models ("09", "FM999G990D00", "S9999", "99MI").
#include "SessionState.h"

#include <QString>

namespace novra::plantdb::ora {

// TO_CHAR(number, fmt). Throws OraError for a model it does not know.
QString formatNumber(double value, const QString &format, const NlsSettings &nls);

// TO_NUMBER(text, fmt). Throws ORA-01722 when the text does not fit.
double parseNumberWithFormat(const QString &text, const QString &format, const NlsSettings &nls);

// A format with a digit position (9 or 0) is a number model, else a date model.
bool isNumberFormat(const QString &format);

} // namespace novra::plantdb::ora
