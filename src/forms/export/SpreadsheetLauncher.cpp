#include "SpreadsheetLauncher.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace novra::forms {

namespace {

const QString kXlsxType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

QString typeOf(const QString &file)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    return type.isDefault() ? kXlsxType : type.name();
}

// The application the desktop names for a type, empty when none. xdg-open
// itself would fall back to a web browser, so it is used only when there is one.
bool desktopHasApplicationFor(const QString &type)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    // A short look-up; a tool that hangs must not hold the window up.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool openInSpreadsheet(const QString &path)
{
    const QFileInfo info(path);
    // Absolute, so a name starting with "-" is never taken for an option.
    const QString file = info.absoluteFilePath();
    const QString folder = info.absolutePath();

    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty() && desktopHasApplicationFor(typeOf(file))
        && QProcess::startDetached(xdgOpen, {file}, folder))
        return true;

    const struct {
        const char *program;
        const char *option;
    } suites[] = {{"localc", nullptr}, {"libreoffice", "--calc"}, {"soffice", "--calc"}};
    for (const auto &suite : suites) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(suite.program));
        if (program.isEmpty())
            continue;
        QStringList args;
        if (suite.option)
            args << QString::fromLatin1(suite.option);
        args << file;
        if (QProcess::startDetached(program, args, folder))
            return true;
    }
    return false;
}

} // namespace novra::forms
