#pragma once
// A batch run's error stream is for its job: the module's and the host's
// messages, and any real fault Qt reports. Two notices of a run without a
// display are not: the offscreen platform telling what a window system
// would do ("This plugin does not support propagateSizeHints()"), and Qt
// choosing a runtime folder when XDG_RUNTIME_DIR is unset.
#include <QString>
#include <QtGlobal>

namespace novra::host {

bool isHeadlessNotice(QtMsgType type, const char *category, const QString &message);

// Drops those notices from now on; every other message goes where it went.
void installBatchMessageFilter();

} // namespace novra::host
