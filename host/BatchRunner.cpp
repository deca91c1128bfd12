/*
 * Drives one batch job through its report form: run validates the job with checkJob, starts the
 * watchdog whose ticks call answerModalWindows, opens the form, writes the fields with setFields,
 * checks with reportChanged before and after clicking the button, exports the main query, then
 * picks one exit status. failed_ and messages_ are shared by every step and by the timer callback,
 * so a modal window answered at any moment turns the run into BatchFailed. screenshotFile_ and
 * screenshotTaken_ tie run to the preview grab, and the spool takes the PDF target's name only in
 * deliverPdf, after every other check passed.
 */
#include "BatchRunner.h"
#include "BatchControls.h"
#include "BatchOutputs.h"
#include "platform/io/SafeFileWriter.h"
#include "platform/io/StaleTemporaries.h"
#include "platform/io/TerminationCleanup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace novra::host {

namespace {

// Maps a report code, in any letter case, to the object name of its top-level form; an empty
// result is what checkJob treats as an unknown report.
QString formName(const QString &report)
{
    if (report.compare(QLatin1String("est03"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("F_REstoqueGeral");
    if (report.compare(QLatin1String("est024"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("F_RMovimentacaoPecasQuarteadas");
    return {};
}

QString imageFormatOf(const QString &file)
{
    // Only the lowered suffix counts, so "shot.PNG" gives "png" when Qt can write it, and a name
    // without a suffix gives an empty format.
    const QByteArray suffix = QFileInfo(file).suffix().toLower().toLatin1();
    return QImageWriter::supportedImageFormats().contains(suffix) ? QString::fromLatin1(suffix) : QString();
}

// The message reported for a modal window: a message box's text, else every plain or rich text
// editor's text joined by line breaks, else the window title.
QString textOfWindow(QWidget *w)
{
    if (auto *box = qobject_cast<QMessageBox *>(w))
        return box->text();
    QStringList parts;
    for (auto *e : w->findChildren<QPlainTextEdit *>())
        parts << e->toPlainText();
    for (auto *e : w->findChildren<QTextEdit *>())
        parts << e->toPlainText();
    if (parts.isEmpty())
        parts << w->windowTitle();
    return parts.join(QLatin1Char('\n'));
}

} // namespace

QString printable(const QString &text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // C0 controls, DEL and C1 controls are escaped, e.g. ESC becomes "\x1b" and U+0085 becomes
        // "\x85"; every other character, printable non-ASCII included, stays as it is.
        const bool control = u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0);
        if (control && !(keepLineBreaks && (u == '\n' || u == '\t')))
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString BatchRunner::checkJob(const BatchJob &job, const QString &plantFile)
{
    if (formName(job.report).isEmpty())
        return QStringLiteral("Relatório desconhecido: %1 (use est03 ou est024)").arg(printable(job.report));
    // indexOf returns -1 without '=' and 0 when the name is empty, so both "abc" and "=5" are
    // refused here, which lets setFields split without checking again.
    for (const QString &assignment : job.assignments)
        if (assignment.indexOf(QLatin1Char('=')) <= 0)
            return QStringLiteral("Atribuição inválida: \"%1\" (use --set NOME=VALOR)").arg(printable(assignment));
    if (!job.screenshotFile.isEmpty() && imageFormatOf(job.screenshotFile).isEmpty())
        return QStringLiteral("Formato de imagem desconhecido: %1 (use, por exemplo, .png)").arg(printable(job.screenshotFile));
    if (!job.pdfFile.isEmpty() && !job.screenshotFile.isEmpty() && sameFile(job.pdfFile, job.screenshotFile))
        return QStringLiteral("O PDF e a imagem não podem ir para o mesmo arquivo: %1").arg(printable(job.pdfFile));
    // The workbook may not share a file with either other output; the PDF and image pair was
    // checked just above.
    for (const QString &other : {job.pdfFile, job.screenshotFile})
        if (!job.xlsxFile.isEmpty() && !other.isEmpty() && sameFile(job.xlsxFile, other))
            return QStringLiteral("A planilha não pode ir para o mesmo arquivo que o PDF ou a imagem: %1").arg(printable(job.xlsxFile));
    for (const QString &output : {job.pdfFile, job.screenshotFile, job.xlsxFile})
        if (!output.isEmpty())
            if (const QString problem = outputProblem(output, plantFile); !problem.isEmpty())
                return problem;
    return {};
}

QWidget *findReportForm(const QString &report)
{
    const QString name = formName(report);
    QWidget *found = nullptr;
    // The loop keeps going after a match so that the last visible form of that name in the
    // top-level list is returned; hidden instances are skipped.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            found = w; // the newest visible instance wins
    return found;
}

BatchRunner::BatchRunner(std::function<void(const QString &)> openReport) : openReport_(std::move(openReport))
{
    // A short tick while fields are set, so a refusal message is answered quickly; run lengthens
    // it for screenshot jobs.
    watchdog_.setInterval(50);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] { answerModalWindows(); });
}

void BatchRunner::startWatchdog()
{
    if (!watchdog_.isActive())
        watchdog_.start();
}

int BatchRunner::setFields(QWidget *form, const QStringList &assignments, std::vector<GivenValue> &given)
{
    for (const QString &assignment : assignments) {
        // Splits at the first '=', so "A=b=c" sets control A to "b=c".
        const int eq = assignment.indexOf(QLatin1Char('='));
        const QString name = assignment.left(eq);
        const QString value = assignment.mid(eq + 1);
        auto *control = form->findChild<QWidget *>(name);
        if (!control) {
            messages_ << QStringLiteral("Controle inexistente: %1").arg(printable(name));
            return BatchBadJob;
        }
        QString error;
        // Only inputs are checked for availability and entered; any other named control is still
        // handed to setControl, which decides what it accepts.
        if (isInput(control)) {
            if (const QString why = unavailable(control); !why.isEmpty()) {
                // A person could not type here: the report would not use it.
                messages_ << QStringLiteral("%1=%2: %3 com as opções escolhidas; o relatório não usaria o valor")
                                 .arg(printable(name), printable(value), why);
                return BatchBadJob;
            }
            enterField(control);
        }
        if (!setControl(control, value, error)) {
            messages_ << error;
            return BatchBadJob;
        }
        // The written value is taken before the Tab, so checkKept can later tell the form's exit
        // handling rewriting it from setControl's own formatting.
        given.push_back({control, name, value, valueOf(control)});
        // Descriptions follow the code, dependent fields are reloaded, a
        // value the form refuses shows its message.
        leaveWithTab(control);
        // Lets the exit handling and any message it posts run now, so a refused value is caught by
        // answerModalWindows before the next field is touched.
        QApplication::processEvents();
        answerModalWindows();
        if (failed_)
            return BatchFailed;
    }
    // The field the last Tab reached was not typed in: it is not left
    // again at the click (leaving the company reloads its warehouse).
    if (QWidget *focused = form->focusWidget())
        focused->clearFocus();
    return BatchOk;
}

bool BatchRunner::reportChanged(const std::vector<GivenValue> &given)
{
    // The last value given to a field is the one that counts.
    for (auto v = given.begin(); v != given.end(); ++v) {
        // An earlier entry for a control that is set again later is skipped, e.g. with A=1 then
        // A=2 only "2" is compared with what the form holds.
        if (std::any_of(v + 1, given.end(), [&](const GivenValue &later) { return later.control == v->control; }))
            continue;
        if (const QString problem = checkKept(*v); !problem.isEmpty()) {
            messages_ << problem;
            return true;
        }
    }
    return false;
}

void BatchRunner::answerModalWindows()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    // Only a preview passes silently, and it is grabbed at most once per run; every other modal
    // window marks the run failed and its text becomes a message.
    const bool isPreview = modal->objectName() == QLatin1String("F_Preview");
    if (isPreview) {
        if (!screenshotFile_.isEmpty() && !screenshotTaken_)
            saveScreenshot(modal);
    } else {
        failed_ = true;
        messages_ << textOfWindow(modal);
    }
    // A dialog is rejected, as Escape would; any other modal widget is closed.
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

void BatchRunner::saveScreenshot(QWidget *preview)
{
    // Set before grabbing, so later ticks do not grab again even when writing fails; the failure
    // is kept in failed_ instead.
    screenshotTaken_ = true;
    const QImage image = preview->grab().toImage();
    io::SafeFileWriter file(screenshotFile_);
    QImageWriter writer(&file, imageFormatOf(screenshotFile_).toLatin1());
    QString error;
    if (!file.open())
        error = file.errorString();
    else if (!writer.write(image))
        error = QStringLiteral("Não foi possível gravar a imagem %1: %2").arg(screenshotFile_, writer.errorString());
    else if (!file.commit())
        error = file.errorString();
    if (!error.isEmpty()) {
        failed_ = true;
        messages_ << error;
    }
}

bool BatchRunner::deliverPdf(const QString &spool, const QString &target)
{
    // A FIFO or device cannot be renamed over, so the spool is copied in 64 KiB chunks and an
    // empty read before the end counts as a failure.
    if (isOtherThanRegular(target)) {
        // A FIFO or a device receives the finished file in one go.
        QFile in(spool);
        io::SafeFileWriter out(target);
        bool ok = in.open(QIODevice::ReadOnly) && out.open();
        while (ok && !in.atEnd()) {
            const QByteArray chunk = in.read(1 << 16);
            ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
        }
        ok = ok && out.commit();
        if (!ok)
            messages_ << (out.errorString().isEmpty() ? in.errorString() : out.errorString());
        QFile::remove(spool);
        return ok;
    }
    const QString destination = io::SafeFileWriter::resolvedTarget(target);
    if (io::SafeFileWriter::isWriteProtected(destination)) {
        messages_ << QStringLiteral("Não foi possível gravar o arquivo %1: o arquivo existente não permite gravação").arg(printable(target));
        QFile::remove(spool);
        return false;
    }
    // The spool takes the replaced file's permissions, so the report keeps the mode the earlier
    // file had.
    if (QFileInfo::exists(destination))
        QFile::setPermissions(spool, QFileInfo(destination).permissions());
    std::error_code ec;
    // The spool lies beside the resolved target (see spoolFor), so this rename stays on one file
    // system and replaces any earlier file in one step.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(spool).toStdString()),
                            std::filesystem::path(QFile::encodeName(destination).toStdString()), ec);
    if (ec) {
        messages_ << QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(target, QString::fromLocal8Bit(ec.message().c_str()));
        QFile::remove(spool);
        return false;
    }
    return true;
}

void BatchRunner::writeMainQuery(QWidget *form, const QString &target)
{
    // The module is loaded, not linked: the form's published method is
    // reached through Qt's meta-object system.
    QString error;
    // invokeMethod fails when the form has no such invokable method; otherwise the method's own
    // returned text, empty on success, is the error.
    if (!QMetaObject::invokeMethod(form, "exportarConsultaPrincipal", Qt::DirectConnection, Q_RETURN_ARG(QString, error),
                                   Q_ARG(QString, QFileInfo(target).absoluteFilePath())))
        error = QStringLiteral("O formulário do relatório não exporta os seus dados.");
    if (!error.isEmpty()) {
        failed_ = true;
        messages_ << error;
    }
}

int BatchRunner::run(const BatchJob &job)
{
    // No plant file is known here, so only the plant-independent checks of outputProblem apply;
    // the caller can check the plant files earlier with checkJob.
    if (const QString problem = checkJob(job, QString()); !problem.isEmpty()) {
        messages_ << problem;
        return BatchBadJob;
    }
    screenshotFile_ = job.screenshotFile;
    screenshotTaken_ = false;
    // A preview needs a moment to draw its first page before it is grabbed.
    if (!job.screenshotFile.isEmpty())
        watchdog_.setInterval(1500);
    startWatchdog();
    // Messages answered before run, at start-up or DBSync, already set failed_, so nothing is
    // opened.
    if (failed_)
        return BatchFailed;   // start-up or DBSync already failed

    openReport_(job.report);
    // One event pass lets the form show before findReportForm looks for a visible instance.
    QApplication::processEvents();
    QWidget *form = findReportForm(job.report);
    if (!form) {
        messages_ << QStringLiteral("O formulário do relatório %1 não abriu.").arg(printable(job.report));
        return BatchFailed;
    }
    std::vector<GivenValue> given;
    if (const int status = setFields(form, job.assignments, given); status != BatchOk) {
        form->close();
        return status;
    }
    auto *button = form->findChild<QAbstractButton *>(job.button);
    if (!button) {
        messages_ << QStringLiteral("Botão inexistente: %1").arg(printable(job.button));
        form->close();
        return BatchBadJob;
    }

    // The module prints into a file of this run only; a signal removes it and
    // the module's own temporary file.
    QString spool;
    // Cleanup handles for the spool, its writer's temporary and the workbook temporary; -1 marks
    // one not registered, and every slot is handed to release at the end.
    int spoolSlots[3] = {-1, -1, -1};
    // The module writes the workbook beside it first; a signal removes that file too.
    const qint64 pid = QCoreApplication::applicationPid();
    if (!job.xlsxFile.isEmpty())
        spoolSlots[2] = io::cleanup::add(io::SafeFileWriter::temporaryPathFor(job.xlsxFile, pid));
    // What runs killed outright left beside these targets goes now.
    for (const QString &target : {job.pdfFile, job.xlsxFile, job.screenshotFile})
        if (!target.isEmpty() && !isOtherThanRegular(target))
            io::removeStaleTemporaries(target);
    if (!job.pdfFile.isEmpty() || !job.xlsxFile.isEmpty()) {
        // A data-only job prints into a file it then drops, never on paper.
        spool = spoolFor(job.pdfFile, pid);
        // A spool left by an earlier run with the same process id is removed before it is
        // registered for cleanup.
        QFile::remove(spool);
        spoolSlots[0] = io::cleanup::add(spool);
        spoolSlots[1] = io::cleanup::add(io::SafeFileWriter::temporaryPathFor(spool, pid));
        // The module's explicit option: printer output goes to this file.
        qApp->setProperty("novraPrintToFile", QFileInfo(spool).absoluteFilePath());
    }
    // The report must run with the values given: one the form rewrote,
    // emptied or does not use ends the job before it prints.
    bool changed = reportChanged(given);
    if (!changed) {
        button->click();
        QApplication::processEvents();
        answerModalWindows();
        // The run itself may rewrite a field (the stock age follows the
        // production period).
        changed = !failed_ && reportChanged(given);
    }
    // Cleared before the export and on every path past this point, so later printing goes to the
    // printer again.
    qApp->setProperty("novraPrintToFile", QVariant());
    if (!failed_ && !changed && !job.xlsxFile.isEmpty())
        writeMainQuery(form, job.xlsxFile);
    form->close();

    // A changed value outranks a failure and yields BatchBadJob; the screenshot check comes before
    // the PDF checks, and deliverPdf runs only when every earlier check passed.
    int status = BatchOk;
    if (changed) {
        status = BatchBadJob;
    } else if (failed_) {
        status = BatchFailed;
    } else if (!job.screenshotFile.isEmpty() && !screenshotTaken_) {
        messages_ << QStringLiteral("Nenhuma visualização apareceu; nada foi gravado em %1").arg(printable(job.screenshotFile));
        status = BatchFailed;
    } else if (!job.pdfFile.isEmpty() && !QFileInfo(spool).isFile()) {
        messages_ << QStringLiteral("Nenhuma página foi impressa em %1").arg(printable(job.pdfFile));
        status = BatchFailed;
    } else if (!job.pdfFile.isEmpty() && !deliverPdf(spool, job.pdfFile)) {
        status = BatchFailed;
    }
    // After a successful delivery the spool no longer exists under its name, so this removal only
    // matters when the run failed.
    if (!spool.isEmpty())
        QFile::remove(spool);   // left only by a failed run
    for (int slot : spoolSlots)
        io::cleanup::release(slot);
    return status;
}

} // namespace novra::host
