#pragma once
// Runs one report with no user: opens the report form, sets its controls by
// component name, presses a button, and sends printer output to a PDF file.
// Any message box or dialog that opens meanwhile is answered and reported.
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

namespace novra::host {

struct BatchJob {
    QString report;             // "est03" or "est024"
    QStringList assignments;    // "componentName=value"
    QString button = QStringLiteral("B_Imprime");
    QString pdfFile;            // printer output goes here when set
    QString screenshotFile;     // a preview window is grabbed to this PNG when set
};

class BatchRunner {
public:
    // openReport opens the report form modelessly (through the module's export).
    explicit BatchRunner(std::function<void(const QString &report)> openReport);

    // Answers every modal window from now on (a failure unless it is the
    // preview of a screenshot job). Call before the module is loaded so that
    // start-up and DBSync messages are caught too.
    void startWatchdog();
    bool failed() const { return failed_; }

    // Returns the process exit status: 0 success, 2 bad job, 3 the report reported an error.
    int run(const BatchJob &job);
    QStringList messages() const { return messages_; }

    // Writes a value into a control through its user property (text of an
    // edit, checked state of a check box, text or item of a combo box).
    static bool setControl(QWidget *control, const QString &value, QString &error);

private:
    void answerModalWindows();
    std::function<void(const QString &)> openReport_;
    QStringList messages_;
    QString screenshotFile_;
    bool failed_ = false;
    QTimer watchdog_;
};

QWidget *findReportForm(const QString &report);

} // namespace novra::host
