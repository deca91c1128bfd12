// Writes the assembled EST024 statements, as kept in the tree:
//   est024_sql --write DIR     or     est024_sql NAME
#include "reports/est024/Est024Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <exception>

// Returns 0 on success, 1 when a file cannot be opened or a std::exception escapes statement(),
// and 2 for any other argument shape.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 2 && args[0] == QLatin1String("--write")) {
            const QDir dir(args[1]);
            // Each name is written to DIR/NAME.sql; a file that cannot be opened ends the run with
            // status 1, keeping the files already written.
            for (const char *name : {"Q_Linha", "Q_Relatorio", "Q_Resumo", "Q_RecepcaoCompra", "Q_ResumoRecepcaoCompra"}) {
                QFile f(dir.filePath(QLatin1String(name) + ".sql"));
                if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    return 1;
                f.write(novra::est024::statement(QLatin1String(name)).toUtf8());
            }
            return 0;
        }
        if (args.size() == 1) {
            // No newline is added after the statement.
            std::printf("%s", qPrintable(novra::est024::statement(args[0])));
            return 0;
        }
        std::fprintf(stderr, "usage: est024_sql --write DIR | NAME\n");
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
