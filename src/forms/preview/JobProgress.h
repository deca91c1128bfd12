#pragma once
// The progress window of a long job of the preview window (printing, or
// bringing its pages to the end before an export): window-modal, shown at
// once, with Cancel. Between two steps the window answers.
#include <QProgressDialog>

namespace novra::report {
class ScreenDevice;
}

namespace novra::forms {

class JobProgress {
public:
    JobProgress(QWidget *window, const QString &name, const QString &text);

    void setText(const QString &text) { dialog_.setLabelText(text); }
    // Shows `done` of `total` (0 of 0: busy) and lets events run; false once
    // the user cancelled or the window closed.
    bool keepGoing(int done, int total);
    // Every page of the device generated: a generation still running is
    // finished, one that failed or was stopped is run again. False when
    // stopped.
    bool completePages(report::ScreenDevice &device);

private:
    QWidget *window_;
    QProgressDialog dialog_;
};

} // namespace novra::forms
