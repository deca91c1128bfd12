#pragma once
// Statements assembled from shared blocks: a frame with {{SLOT}} placeholders
// and the text each slot takes, so that a clause several statements share is
// written once.
#include <QMap>
#include <QString>

namespace novra::dbutil {

// Replaces every {{NAME}} in frame by its slot value, again inside the
// values, until none is left. Throws std::invalid_argument naming the slot
// when a placeholder has no value or a value matches no placeholder. A line
// holding only a slot that is filled with nothing disappears, as do empty lines.
QString assemble(const QString &frame, const QMap<QString, QString> &values);

} // namespace novra::dbutil
