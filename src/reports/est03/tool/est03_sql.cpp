// Prints an assembled EST03 template so that it can be read and run on its
// own: as Oracle text with the given segments on, or translated for SQLite.
//   est03_sql --list
//   est03_sql NAME [--on SEG,SEG|--all] [--sqlite]
//   est03_sql --write DIR      every template as kept in the tree
#include "platform/db/OracleTranslator.h"
#include "reports/est03/Est03Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <exception>

using namespace novra::est03;

static bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    // Truncate replaces any existing file. A failed open only returns false.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A trailing newline is added, and the text is written as UTF-8.
    f.write((text + '\n').toUtf8());
    return true;
}

static QString sqliteText(const QString &oracle)
{
    // The translator returns a list of statements, which are joined with ";\n" into one script.
    // The last statement gets no semicolon.
    return novra::db::OracleTranslator().translate(oracle).join(QStringLiteral(";\n"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program name is dropped. With no arguments, args.value(0) is an empty string, so the
    // tests below simply fail.
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("--list")) {
            for (const TemplateInfo &t : templates())
                std::printf("%s\n", qPrintable(t.name));
            return 0;
        }
        if (args.value(0) == QLatin1String("--write") && args.size() == 2) {
            const QDir dir(args[1]);
            // mkpath creates DIR and DIR/sqlite together.
            dir.mkpath(QStringLiteral("sqlite"));
            for (const TemplateInfo &t : templates()) {
                const QString text = templateText(t.name);
                // The Oracle file holds the template text as kept. The SQLite file is the
                // printable form with every segment of the template on, then translated. The first
                // failed write stops the run with exit 1.
                if (!writeFile(dir.filePath(t.name + ".sql"), text)
                    || !writeFile(dir.filePath("sqlite/" + t.name + ".sql"),
                                  sqliteText(printable(t.name, segmentNames(text))))) {
                    std::fprintf(stderr, "cannot write in %s\n", qPrintable(dir.path()));
                    return 1;
                }
            }
            return 0;
        }
        // No arguments, any other leading option, or "--write" without exactly one directory all
        // give the usage text and exit 2.
        if (args.isEmpty() || args[0].startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "usage: est03_sql --list | --write DIR | NAME [--on SEG,SEG|--all] [--sqlite]\n");
            return 2;
        }
        const QString name = args[0];
        // By default every segment named in the template is on.
        QStringList on = segmentNames(templateText(name));
        bool sqlite = false;
        // Options apply left to right, so later ones win: "--on A --all" ends with every segment
        // on. Unknown arguments and a trailing "--on" with no value are ignored.
        for (int i = 1; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--on") && i + 1 < args.size())
                on = args[++i].split(',', Qt::SkipEmptyParts);
            else if (args[i] == QLatin1String("--all"))
                on = segmentNames(templateText(name));
            else if (args[i] == QLatin1String("--sqlite"))
                sqlite = true;
        }
        const QString text = printable(name, on);
        std::printf("%s\n", qPrintable(sqlite ? sqliteText(text) : text));
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
