#pragma once
// Runs one report with no user: opens the report form, sets its inputs by
// component name as a person would type them, presses a button, sends
// printer output to a PDF file and the rows of the report's main query to
// an xlsx file. The report runs with the values given or the job fails.
// Any message box or dialog that opens meanwhile is answered and reported.
//
// Every output is this run's and complete, or the run fails: the module
// prints into a fresh file beside the target, which takes the target's name
// only when the report ended without error; a screenshot is written the same
// way. An earlier file of that name stays untouched on any failure.
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

#include "BatchControls.h"

class QWidget;

namespace novra::host {

struct BatchJob {
    QString report;             // "est03" or "est024"
    QStringList assignments;    // "componentName=value"
    QString button = QStringLiteral("B_Imprime");
    QString pdfFile;            // printer output goes here when set
    QString screenshotFile;     // a preview window is grabbed to this image file when set
    QString xlsxFile;           // the rows of the report's main query go here when set
};

// Exit statuses of the batch mode.
enum BatchStatus { BatchOk = 0, BatchNoPlant = 1, BatchBadJob = 2, BatchFailed = 3 };

class BatchRunner {
public:
    // openReport opens the report form modelessly (through the module's export).
    explicit BatchRunner(std::function<void(const QString &report)> openReport);

    // What is wrong with a job before anything is opened or written (an
    // unknown report, an assignment without "=", an image format not known,
    // an output that is the plant file); empty when it can run.
    static QString checkJob(const BatchJob &job, const QString &plantFile);

    // Answers every modal window from now on (a failure unless it is the
    // preview of a screenshot job). Call before the module is loaded so that
    // start-up and DBSync messages are caught too.
    void startWatchdog();
    bool failed() const { return failed_; }

    // Returns the process exit status (BatchStatus).
    int run(const BatchJob &job);
    QStringList messages() const { return messages_; }

private:
    // Each assignment in turn: the field is entered, written as if typed and
    // left with Tab to the next field, so its exit handling runs once, as
    // for a user. Returns the batch status.
    int setFields(QWidget *form, const QStringList &assignments, std::vector<GivenValue> &given);
    // True (with the message) when a value given is not the one the form
    // holds now.
    bool reportChanged(const std::vector<GivenValue> &given);
    void answerModalWindows();
    void saveScreenshot(QWidget *preview);
    bool deliverPdf(const QString &spool, const QString &target);
    void writeMainQuery(QWidget *form, const QString &target);
    std::function<void(const QString &)> openReport_;
    QStringList messages_;
    QString screenshotFile_;
    bool screenshotTaken_ = false;
    bool failed_ = false;
    QTimer watchdog_;
};

QWidget *findReportForm(const QString &report);

// Text safe to print on a terminal: control characters are shown as \xNN
// (line breaks kept when keepLineBreaks).
QString printable(const QString &text, bool keepLineBreaks = false);

} // namespace novra::host
