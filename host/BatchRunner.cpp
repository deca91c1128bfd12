#include "BatchRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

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

bool isTrue(const QString &v)
{
    const QString s = v.trimmed().toLower();
    return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("sim") || s == QLatin1String("yes");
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

bool BatchRunner::setControl(QWidget *control, const QString &value, QString &error)
{
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        int index = combo->findText(value);
        if (index < 0)
            index = combo->findData(value);
        if (index < 0) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            for (int i = 0; ok && i < combo->count() && index < 0; ++i)
                if (combo->itemData(i).toDouble() == number)
                    index = i;
        }
        if (index < 0) {
            error = QStringLiteral("%1 não tem o item \"%2\"").arg(control->objectName(), value);
            return false;
        }
        combo->setCurrentIndex(index);
        return true;
    }
    if (auto *check = qobject_cast<QAbstractButton *>(control); check && check->isCheckable()) {
        check->setChecked(isTrue(value));
        return true;
    }
    const QMetaProperty user = control->metaObject()->userProperty();
    if (user.isValid() && user.isWritable() && user.write(control, value))
        return true;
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
        if (!screenshotFile_.isEmpty()) {
            modal->grab().save(screenshotFile_);
            screenshotFile_.clear();
        }
    } else {
        failed_ = true;
        messages_ << textOfWindow(modal);
    }
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

int BatchRunner::run(const BatchJob &job)
{
    if (formName(job.report).isEmpty()) {
        messages_ << QStringLiteral("Relatório desconhecido: %1 (use est03 ou est024)").arg(job.report);
        return 2;
    }
    screenshotFile_ = job.screenshotFile;
    // A preview needs a moment to draw its first page before it is grabbed.
    if (!job.screenshotFile.isEmpty())
        watchdog_.setInterval(1500);
    startWatchdog();
    if (failed_)
        return 3;   // start-up or DBSync already failed

    openReport_(job.report);
    QApplication::processEvents();
    QWidget *form = findReportForm(job.report);
    if (!form) {
        messages_ << QStringLiteral("O formulário do relatório %1 não abriu.").arg(job.report);
        return 3;
    }
    for (const QString &assignment : job.assignments) {
        const int eq = assignment.indexOf(QLatin1Char('='));
        const QString name = assignment.left(eq);
        const QString value = eq < 0 ? QString() : assignment.mid(eq + 1);
        auto *control = form->findChild<QWidget *>(name);
        QString error;
        if (eq <= 0 || !control) {
            messages_ << QStringLiteral("Controle inexistente: %1").arg(name);
            form->close();
            return 2;
        }
        if (!setControl(control, value, error)) {
            messages_ << error;
            form->close();
            return 2;
        }
    }
    auto *button = form->findChild<QAbstractButton *>(job.button);
    if (!button) {
        messages_ << QStringLiteral("Botão inexistente: %1").arg(job.button);
        form->close();
        return 2;
    }
    // The module's explicit option: printer output goes to this PDF file.
    if (!job.pdfFile.isEmpty())
        qApp->setProperty("novraPrintToFile", QFileInfo(job.pdfFile).absoluteFilePath());
    button->click();
    QApplication::processEvents();
    answerModalWindows();
    qApp->setProperty("novraPrintToFile", QVariant());
    form->close();
    if (failed_)
        return 3;
    if (!job.pdfFile.isEmpty() && QFileInfo(job.pdfFile).size() == 0) {
        messages_ << QStringLiteral("Nenhuma página foi impressa em %1").arg(job.pdfFile);
        return 3;
    }
    return 0;
}

} // namespace novra::host
