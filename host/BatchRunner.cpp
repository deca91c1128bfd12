#include "BatchRunner.h"
#include "platform/io/SafeFileWriter.h"
#include "platform/io/TerminationCleanup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace novra::host {

namespace {

QString formName(const QString &report)
{
    if (report.compare(QLatin1String("est03"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("F_REstoqueGeral");
    if (report.compare(QLatin1String("est024"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("F_RMovimentacaoPecasQuarteadas");
    return {};
}

// The state a check box is set to; false in `known` for any other text.
bool checkState(const QString &v, bool &known)
{
    const QString s = v.trimmed().toLower();
    static const QStringList yes = {"1", "true", "sim", "s", "yes", "y"};
    static const QStringList no = {"0", "false", "não", "nao", "n", "no"};
    known = yes.contains(s) || no.contains(s);
    return yes.contains(s);
}

// Two names of one file (links included), or one name for a file yet to be.
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

bool isOtherThanRegular(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() && !fi.isFile() && !fi.isDir();
}

// Where the module prints before the file takes the target's name: beside
// the target, so that the rename stays on one file system; a FIFO or a device
// gets a complete file copied into it.
QString spoolFor(const QString &target)
{
    const qint64 pid = QCoreApplication::applicationPid();
    if (isOtherThanRegular(target))
        return QDir(QDir::tempPath()).filePath(QStringLiteral("novra-batch-%1.pdf").arg(pid));
    const QFileInfo fi(target);
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".%1.novo").arg(pid);
}

QString imageFormatOf(const QString &file)
{
    const QByteArray suffix = QFileInfo(file).suffix().toLower().toLatin1();
    return QImageWriter::supportedImageFormats().contains(suffix) ? QString::fromLatin1(suffix) : QString();
}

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
    for (const QString &assignment : job.assignments)
        if (assignment.indexOf(QLatin1Char('=')) <= 0)
            return QStringLiteral("Atribuição inválida: \"%1\" (use --set NOME=VALOR)").arg(printable(assignment));
    if (!job.screenshotFile.isEmpty() && imageFormatOf(job.screenshotFile).isEmpty())
        return QStringLiteral("Formato de imagem desconhecido: %1 (use, por exemplo, .png)").arg(printable(job.screenshotFile));
    if (!job.pdfFile.isEmpty() && !job.screenshotFile.isEmpty() && sameFile(job.pdfFile, job.screenshotFile))
        return QStringLiteral("O PDF e a imagem não podem ir para o mesmo arquivo: %1").arg(printable(job.pdfFile));
    for (const QString &other : {job.pdfFile, job.screenshotFile})
        if (!job.xlsxFile.isEmpty() && !other.isEmpty() && sameFile(job.xlsxFile, other))
            return QStringLiteral("A planilha não pode ir para o mesmo arquivo que o PDF ou a imagem: %1").arg(printable(job.xlsxFile));
    // Writing over the plant, its journal or its role password file would destroy them.
    const QStringList plantFiles = plantFile.isEmpty() ? QStringList() : QStringList{plantFile, plantFile + QStringLiteral(".role"), plantFile + QStringLiteral("-journal"),
                                    plantFile + QStringLiteral("-wal"), plantFile + QStringLiteral("-shm")};
    for (const QString &output : {job.pdfFile, job.screenshotFile, job.xlsxFile}) {
        if (output.isEmpty())
            continue;
        for (const QString &p : plantFiles)
            if (sameFile(output, p))
                return QStringLiteral("O arquivo de saída %1 é um arquivo do banco da planta; escolha outro nome.").arg(printable(output));
        if (QFileInfo(output).isDir())
            return QStringLiteral("O arquivo de saída %1 é uma pasta.").arg(printable(output));
    }
    return {};
}

QWidget *findReportForm(const QString &report)
{
    const QString name = formName(report);
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            found = w; // the newest visible instance wins
    return found;
}

BatchRunner::BatchRunner(std::function<void(const QString &)> openReport) : openReport_(std::move(openReport))
{
    watchdog_.setInterval(50);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] { answerModalWindows(); });
}

void BatchRunner::startWatchdog()
{
    if (!watchdog_.isActive())
        watchdog_.start();
}

static QString unescapeLines(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value.at(i + 1);
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('\\')) {
                out += n;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool BatchRunner::setControl(QWidget *control, const QString &value, QString &error)
{
    const auto refuse = [&](const QString &what) {
        error = QStringLiteral("Valor inválido para %1: \"%2\" (%3)").arg(control->objectName(), printable(value), what);
        return false;
    };
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        int index = combo->findText(value);
        if (index < 0)
            index = combo->findData(value);
        bool hasData = false;
        for (int i = 0; i < combo->count() && !hasData; ++i)
            hasData = combo->itemData(i).isValid();
        bool ok = false;
        if (index < 0 && hasData) {
            const double number = value.toDouble(&ok);
            for (int i = 0; ok && i < combo->count() && index < 0; ++i)
                if (combo->itemData(i).isValid() && combo->itemData(i).toDouble() == number)
                    index = i;
        }
        // A plain list (items without values) is also chosen by its index.
        if (index < 0 && !hasData) {
            const int n = value.trimmed().toInt(&ok);
            if (ok && n >= 0 && n < combo->count())
                index = n;
        }
        if (index < 0) {
            error = QStringLiteral("%1 não tem o item \"%2\"").arg(control->objectName(), printable(value));
            return false;
        }
        combo->setCurrentIndex(index);
        return true;
    }
    if (auto *check = qobject_cast<QAbstractButton *>(control); check && check->isCheckable()) {
        bool known = false;
        const bool state = checkState(value, known);
        if (!known) {
            error = QStringLiteral("Valor inválido para a caixa de seleção %1: \"%2\" (use 1 ou 0, sim ou não)")
                        .arg(control->objectName(), printable(value));
            return false;
        }
        check->setChecked(state);
        return true;
    }
    // A radio group: its items are its radio buttons, chosen by index.
    if (const auto items = control->findChildren<QRadioButton *>(); !items.isEmpty()) {
        const QMetaProperty user = control->metaObject()->userProperty();
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (!ok || n < 0 || n >= items.size())
            return refuse(QStringLiteral("use o número do item, de 0 a %1").arg(items.size() - 1));
        if (!user.isValid() || !user.isWritable() || !user.write(control, n)) {
            error = QStringLiteral("não sei escolher o item de %1").arg(control->objectName());
            return false;
        }
        return true;
    }
    // Memos take several lines: "\n" is a line break, "\\" a backslash.
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        memo->setPlainText(unescapeLines(value));
        return true;
    }
    const QMetaProperty user = control->metaObject()->userProperty();
    if (user.isValid() && user.isWritable() && user.write(control, value)) {
        // A field that drops what it cannot hold (a date that does not
        // exist, text past its length) would run with something else.
        const QString back = user.read(control).toString();
        if (!value.isEmpty() && back.isEmpty())
            return refuse(QStringLiteral("o campo não aceita este valor"));
        if (auto *edit = qobject_cast<QLineEdit *>(control);
            edit && user.name() == QByteArrayView("text") && back.size() < value.size() && back == value.left(back.size()))
            return refuse(QStringLiteral("no máximo %1 caracteres").arg(edit->maxLength()));
        return true;
    }
    if (control->metaObject()->indexOfProperty("text") >= 0 && control->setProperty("text", value))
        return true;
    error = QStringLiteral("não sei escrever em %1 (%2)").arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()));
    return false;
}

void BatchRunner::answerModalWindows()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    const bool isPreview = modal->objectName() == QLatin1String("F_Preview");
    if (isPreview) {
        if (!screenshotFile_.isEmpty() && !screenshotTaken_)
            saveScreenshot(modal);
    } else {
        failed_ = true;
        messages_ << textOfWindow(modal);
    }
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

void BatchRunner::saveScreenshot(QWidget *preview)
{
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
    const QFileInfo fi(target);
    const QString destination = fi.isSymLink() && fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
    if (QFileInfo::exists(destination))
        QFile::setPermissions(spool, QFileInfo(destination).permissions());
    std::error_code ec;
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
    if (failed_)
        return BatchFailed;   // start-up or DBSync already failed

    openReport_(job.report);
    QApplication::processEvents();
    QWidget *form = findReportForm(job.report);
    if (!form) {
        messages_ << QStringLiteral("O formulário do relatório %1 não abriu.").arg(printable(job.report));
        return BatchFailed;
    }
    for (const QString &assignment : job.assignments) {
        const int eq = assignment.indexOf(QLatin1Char('='));
        const QString name = assignment.left(eq);
        const QString value = assignment.mid(eq + 1);
        auto *control = form->findChild<QWidget *>(name);
        QString error;
        if (!control) {
            messages_ << QStringLiteral("Controle inexistente: %1").arg(printable(name));
            form->close();
            return BatchBadJob;
        }
        if (!setControl(control, value, error)) {
            messages_ << error;
            form->close();
            return BatchBadJob;
        }
        // The field is left as with Tab, so its exit handling runs as for a
        // user: descriptions follow the code, dependent fields are reloaded,
        // a value the form refuses shows its message.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(control, &leave);
        QApplication::processEvents();
        answerModalWindows();
        if (failed_) {
            form->close();
            return BatchFailed;
        }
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
    int spoolSlots[3] = {-1, -1, -1};
    // The module writes the workbook beside it first; a signal removes that file too.
    if (!job.xlsxFile.isEmpty())
        spoolSlots[2] = io::cleanup::add(io::SafeFileWriter::temporaryPathFor(job.xlsxFile, QCoreApplication::applicationPid()));
    if (!job.pdfFile.isEmpty() || !job.xlsxFile.isEmpty()) {
        // A data-only job prints into a file it then drops, never on paper.
        spool = job.pdfFile.isEmpty()
            ? QDir(QDir::tempPath()).filePath(QStringLiteral("novra-batch-%1.pdf").arg(QCoreApplication::applicationPid()))
            : spoolFor(job.pdfFile);
        QFile::remove(spool);
        spoolSlots[0] = io::cleanup::add(spool);
        spoolSlots[1] = io::cleanup::add(io::SafeFileWriter::temporaryPathFor(spool, QCoreApplication::applicationPid()));
        // The module's explicit option: printer output goes to this file.
        qApp->setProperty("novraPrintToFile", QFileInfo(spool).absoluteFilePath());
    }
    button->click();
    QApplication::processEvents();
    answerModalWindows();
    qApp->setProperty("novraPrintToFile", QVariant());
    if (!failed_ && !job.xlsxFile.isEmpty())
        writeMainQuery(form, job.xlsxFile);
    form->close();

    int status = BatchOk;
    if (failed_) {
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
    if (!spool.isEmpty())
        QFile::remove(spool);   // left only by a failed run
    for (int slot : spoolSlots)
        io::cleanup::release(slot);
    return status;
}

} // namespace novra::host
