/*
 * Installs, at most once, a Qt message handler that drops the two headless notices
 * isHeadlessNotice recognises and passes every other message on to the handler that was in place
 * before, when there was one.
 */
#include "BatchMessageFilter.h"

#include <QMessageLogContext>
#include <cstring>

namespace novra::host {

namespace {

QtMessageHandler previousHandler = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isHeadlessNotice(type, context.category, message))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool isHeadlessNotice(QtMsgType type, const char *category, const QString &message)
{
    // Both come as plain warnings of the default category.
    if (type != QtWarningMsg || (category && std::strcmp(category, "default") != 0))
        return false;
    return message.startsWith(QLatin1String("This plugin does not support "))
        || message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "));
}

void installBatchMessageFilter()
{
    // Without this flag a second call would store filterMessage itself as previousHandler, and
    // each message that is not dropped would then recurse without end.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previousHandler = qInstallMessageHandler(filterMessage);
}

} // namespace novra::host
