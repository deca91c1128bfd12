/*
 * Wraps a window-modal progress dialog that the caller pumps. Each keepGoing call updates the bar,
 * runs pending events and says whether to go on. completePages uses keepGoing as the stop test
 * while the device generates its remaining pages.
 */
#include "forms/preview/JobProgress.h"

#include "platform/report/ScreenDevice.h"

#include <QCoreApplication>

namespace novra::forms {

JobProgress::JobProgress(QWidget *window, const QString &name, const QString &text)
    : window_(window), dialog_(text, QStringLiteral("Cancelar"), 0, 0, window)
{
    dialog_.setObjectName(name);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(0);
    // Without this, the dialog would reset when the value reaches the maximum, in the middle of
    // the job.
    dialog_.setAutoReset(false);
}

bool JobProgress::keepGoing(int done, int total)
{
    if (dialog_.maximum() != total)
        dialog_.setMaximum(total);
    dialog_.setValue(done);
    QCoreApplication::processEvents();
    // Closing the window during the job stops it just as Cancel does.
    return !dialog_.wasCanceled() && window_->isVisible();
}

bool JobProgress::completePages(report::ScreenDevice &device)
{
    if (device.finishedNormally())
        return true;
    if (!device.running())
        device.start();
    // The caller's label is saved and put back after the pages are generated.
    const QString text = dialog_.labelText();
    setText(QStringLiteral("Gerando as páginas..."));
    if (!device.finishGeneration([this] { return keepGoing(0, 0); }))
        return false;
    setText(text);
    return true;
}

} // namespace novra::forms
