/*
 * Loads the EST024 statements from Qt resources: each template gets the shared block files it
 * names, and dbutil::assemble fills its {{NAME}} slots.
 */
#include "Est024Sql.h"

#include "dbutil/SqlAssembly.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <stdexcept>

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void initEst024Resources()
{
    Q_INIT_RESOURCE(est024_sql);
}

namespace novra::est024 {

namespace {

QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("EST024: statement not found: " + path).toStdString());
    QString text = QString::fromUtf8(f.readAll());
    // Trailing newlines are dropped from every file.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

QString statement(const QString &name)
{
    // The resources are registered once, on the first call.
    static const bool loaded = (initEst024Resources(), true);
    Q_UNUSED(loaded);
    const QString frame = readResource(QStringLiteral(":/est024/sql/templates/") + name + QStringLiteral(".sql"));
    // Each statement takes the shared blocks it names.
    QMap<QString, QString> blocks;
    const QDir dir(QStringLiteral(":/est024/sql/blocks"));
    for (const QString &file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        // For example, abc.sql fills {{ABC}}; block files without a slot in the frame are never
        // read.
        const QString slot = file.chopped(4).toUpper();
        if (frame.contains(QStringLiteral("{{") + slot + QStringLiteral("}}")))
            blocks.insert(slot, readResource(dir.filePath(file)));
    }
    return dbutil::assemble(frame, blocks) + QLatin1Char('\n');
}

} // namespace novra::est024
