/*
 * Parses and checks the command line before any window system is needed, then builds the Qt
 * application, opens the plant session and loads the report module. Options are validated one by
 * one, and each bad value ends the run with BatchBadJob. The work then goes in a fixed order: open
 * the session, write the "*BDE*" rows, load the module, and hand it the connection through dbSync.
 * After that the module either runs one batch job or shows the host window and its event loop. At
 * the end the module is unloaded before the session is closed, so LibExit still finds the
 * connection open.
 */
#include "HostMain.h"
#include "BatchMessageFilter.h"
#include "BatchRunner.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "ModuleLoader.h"
#include "plantdb/PlantDb.h"
#include "platform/io/TerminationCleanup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace novra::host {

namespace {

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", printable(text, true).toLocal8Bit().constData());
}

// Errors go to stderr in batch mode, and also while no QApplication exists. Otherwise a critical
// message box shows them and blocks until it is dismissed.
void fail(bool batch, const QString &text)
{
    if (batch || !qApp)
        printError(text);
    else
        QMessageBox::critical(nullptr, QStringLiteral("NOVRA ERP"), text);
}

// Keeps only the file part, so "/opt/x/novra_host" gives "novra_host". A null argv or argv[0]
// falls back to the fixed name.
QString executableName(char **argv)
{
    return argv && argv[0] ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("novra_host");
}

// --exit-after: ends the program whatever window is up, also one that opens
// after the time is over (a message box shown while the program winds down).
class SmokeExit {
public:
    // When ms have passed, this marks the run due, closes the modal windows and exits the loops.
    // It then starts a 100 ms repeating timer, parented to qApp, that does the same again,
    // catching a window that opens during wind-down. Both lambdas capture this, so the object must
    // stay alive while the event loop runs.
    void start(int ms)
    {
        QTimer::singleShot(ms, qApp, [this] {
            due_ = true;
            closeAndExit();
            auto *again = new QTimer(qApp);
            QObject::connect(again, &QTimer::timeout, qApp, [this] { closeAndExit(); });
            again->start(100);
        });
    }
    // hostMain checks this to skip creating the window once the timeout has already fired. The
    // exit request was made then, and a later exec would not see it.
    bool due() const { return due_; }

private:
    static void closeAndExit()
    {
        // Each pass handles the topmost modal widget. A QDialog is rejected, so its exec() returns
        // as cancelled, and the next pass finds the modal widget beneath it.
        while (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            // Without this check, a widget that ignores the close would keep the while loop
            // spinning forever.
            if (QApplication::activeModalWidget() == modal)
                break;   // refused to close: leaving its loop is enough
        }
        // The status 0 becomes the return value of app.exec, and so the program's status.
        QApplication::exit(0);
    }
    bool due_ = false;
};

} // namespace

int hostMain(int argc, char **argv)
{
    // The arguments are converted by hand because no QCoreApplication exists yet to supply them.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // Options are read before any window system is needed: help and a bad
    // command line work on a plain terminal.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Host program of the NOVRA report module."));
    const QCommandLineOption helpOpt({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    // The default is a relative file name. Further down it is made absolute against the working
    // directory.
    const QCommandLineOption dbOpt({QStringLiteral("d"), QStringLiteral("db")}, QStringLiteral("Plant database file, or a plant server's connection string (\"host=... dbname=...\" or \"postgresql://...\"; the password from PGPASSWORD or ~/.pgpass)."), QStringLiteral("file"), QStringLiteral("novra-demo.db"));
    const QCommandLineOption createOpt(QStringLiteral("create-demo"), QStringLiteral("Create the --db file with demo data when it is missing."));
    const QCommandLineOption userOpt({QStringLiteral("u"), QStringLiteral("user")}, QStringLiteral("Database user."), QStringLiteral("user"), QStringLiteral("NOVRA"));
    const QCommandLineOption companyOpt({QStringLiteral("c"), QStringLiteral("company")}, QStringLiteral("Current company code."), QStringLiteral("code"), QStringLiteral("1"));
    const QCommandLineOption languageOpt({QStringLiteral("l"), QStringLiteral("language")}, QStringLiteral("Language: 1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption moduleOpt({QStringLiteral("m"), QStringLiteral("module")}, QStringLiteral("Report module library (default: beside this program)."), QStringLiteral("file"));
    const QCommandLineOption labelsOpt(QStringLiteral("demo-labels"), QStringLiteral("Size of a newly created demo plant (100 to %1 labels).").arg(plantdb::kMaxDemoLabels), QStringLiteral("n"), QStringLiteral("3000"));
    const QCommandLineOption batchOpt(QStringLiteral("batch"), QStringLiteral("Run a report with no user: est03 or est024."), QStringLiteral("report"));
    const QCommandLineOption setOpt(QStringLiteral("set"), QStringLiteral("Set an input of the report form (repeatable), typed and left with Tab: an edit's text, a date dd/mm/yyyy, a check box 1/0, a combo box item (its text, value, or index when its items have no value), a radio group item by index from 0, memo lines separated by \\n (\\\\ for a backslash). Labels and buttons are refused; a value the form rewrites, empties or does not use ends the job (status 2)."), QStringLiteral("name=value"));
    const QCommandLineOption clickOpt(QStringLiteral("click"), QStringLiteral("Button to press (default B_Imprime)."), QStringLiteral("name"), QStringLiteral("B_Imprime"));
    const QCommandLineOption pdfOpt(QStringLiteral("pdf"), QStringLiteral("Send printer output to this PDF file."), QStringLiteral("file"));
    const QCommandLineOption xlsxOpt(QStringLiteral("xlsx"), QStringLiteral("Write the rows of the report's main query to this xlsx file."), QStringLiteral("file"));
    const QCommandLineOption shotOpt(QStringLiteral("screenshot"), QStringLiteral("Grab the preview window to this image file (.png, .jpg, ...)."), QStringLiteral("file"));
    const QCommandLineOption openOpt(QStringLiteral("open"), QStringLiteral("Open a report form at start: est03, est024, est03-modal, est024-modal."), QStringLiteral("report"));
    const QCommandLineOption exitOpt(QStringLiteral("exit-after"), QStringLiteral("Quit after this many milliseconds, whatever window is open (smoke tests)."), QStringLiteral("ms"));
    parser.addOptions({helpOpt, dbOpt, createOpt, userOpt, companyOpt, languageOpt, moduleOpt, labelsOpt, batchOpt, setOpt, clickOpt, pdfOpt, xlsxOpt, shotOpt, openOpt, exitOpt});
    const QString program = executableName(argv);
    // Uses parse rather than process, so an unknown option or a missing value reaches this error
    // path and the BatchBadJob status. Qt does not end the program on its own.
    if (!parser.parse(arguments)) {
        printError(QStringLiteral("%1: %2\nUse --help to see the options.").arg(program, printable(parser.errorText())));
        return BatchBadJob;
    }
    if (parser.isSet(helpOpt)) {
        // With no application object, helpText writes the placeholder "<executable_name>" for the
        // program name, so the real file name is put in its place.
        std::fputs(parser.helpText().replace(QStringLiteral("<executable_name>"), program).toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Arguments without an option name are refused. For example, "novra_host est03" fails with
    // "est03" named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("%1: argumento inesperado: %2").arg(program, printable(parser.positionalArguments().constFirst())));
        return BatchBadJob;
    }

    const bool batch = parser.isSet(batchOpt);
    SessionOptions options;
    // A connection string is kept exactly as written. A file name becomes absolute, so
    // "novra-demo.db" run in /tmp becomes "/tmp/novra-demo.db". That full path is what messages,
    // the status bar and the SERVER NAME row show.
    options.databaseFile = HostSession::isConnectionString(parser.value(dbOpt))
        ? parser.value(dbOpt)
        : QFileInfo(parser.value(dbOpt)).absoluteFilePath();
    options.user = parser.value(userOpt);
    bool ok = false;
    // toInt fails on text such as "abc" or on an empty value. Any integer passes, including 0 and
    // negative codes.
    options.company = parser.value(companyOpt).toInt(&ok);
    if (!ok) {
        printError(QStringLiteral("Empresa inválida: %1").arg(printable(parser.value(companyOpt))));
        return BatchBadJob;
    }
    options.language = parser.value(languageOpt).toInt(&ok);
    if (!ok || options.language < 1 || options.language > 3) {
        printError(QStringLiteral("Idioma inválido: %1 (use 1, 2 ou 3)").arg(printable(parser.value(languageOpt))));
        return BatchBadJob;
    }
    options.demoLabels = parser.value(labelsOpt).toInt(&ok);
    // The range here starts at 100. The default value 3000 passes this check.
    if (!ok || options.demoLabels < 100 || options.demoLabels > plantdb::kMaxDemoLabels) {
        printError(QStringLiteral("Tamanho inválido da planta de demonstração: %1 (de 100 a %2 etiquetas)")
                       .arg(printable(parser.value(labelsOpt)))
                       .arg(plantdb::kMaxDemoLabels));
        return BatchBadJob;
    }
    // -1 means no --exit-after was given. 0 is accepted and exits at the first pass of the event
    // loop.
    int exitAfter = -1;
    if (parser.isSet(exitOpt)) {
        exitAfter = parser.value(exitOpt).toInt(&ok);
        if (!ok || exitAfter < 0) {
            printError(QStringLiteral("Tempo inválido para --exit-after: %1 (milissegundos, 0 ou mais)").arg(printable(parser.value(exitOpt))));
            return BatchBadJob;
        }
    }
    // The job is filled only for --batch. Without it, --set, --click, --pdf, --xlsx and
    // --screenshot are parsed but have no effect.
    BatchJob job;
    if (batch) {
        job.report = parser.value(batchOpt);
        job.assignments = parser.values(setOpt);
        job.button = parser.value(clickOpt);
        job.pdfFile = parser.value(pdfOpt);
        job.screenshotFile = parser.value(shotOpt);
        job.xlsxFile = parser.value(xlsxOpt);
    }
    options.createDemo = parser.isSet(createOpt);

    // A stopped run removes what it was writing; a file-size limit fails the
    // write instead of killing the program.
    io::cleanup::install();
    std::signal(SIGXFSZ, SIG_IGN);

    // The batch mode needs no display, and its error stream carries no
    // notice of not having one.
    if (batch && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The filter is set up before QApplication is constructed, so it is already in place for
    // anything the construction emits.
    if (batch)
        installBatchMessageFilter();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("novra_host"));
    SmokeExit smoke;
    // The countdown starts before the session opens and the module loads, so their time counts
    // against the limit.
    if (exitAfter >= 0)
        smoke.start(exitAfter);

    if (batch) {
        // Image formats are known only once the application exists.
        if (const QString problem = BatchRunner::checkJob(job, HostSession::isConnectionString(options.databaseFile) ? QString() : options.databaseFile); !problem.isEmpty()) {
            printError(problem);
            return BatchBadJob;
        }
    }

    // session is declared before module, so if destructors run, the module's LibExit happens while
    // the connection still exists.
    HostSession session;
    try {
        session.open(options);
        // The rows must be in the session table before the module's DBSync call further down reads
        // the session.
        session.writeParameterRows(HostSession::parameterRows(options));
    } catch (const std::exception &e) {
        fail(batch, QStringLiteral("Não foi possível abrir o banco %1: %2").arg(printable(HostSession::displayName(options.databaseFile)), QString::fromUtf8(e.what())));
        // Database failures and module-load failures both end with BatchNoPlant.
        return BatchNoPlant;
    }

    ModuleLoader module;
    // Report names are compared without regard to case. "EST03" opens EST03, and any other name
    // opens EST024. Both open modeless.
    BatchRunner runner([&module](const QString &report) {
        if (report.compare(QLatin1String("est03"), Qt::CaseInsensitive) == 0)
            module.openEst03(false);
        else
            module.openEst024(false);
    });
    if (batch)
        runner.startWatchdog();
    // Without --module, the library is looked up in the directory of the running executable.
    const QString modulePath = parser.isSet(moduleOpt)
        ? parser.value(moduleOpt)
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libnovra_reports.so"));
    if (!module.load(modulePath)) {
        fail(batch, printable(module.error()));
        return BatchNoPlant;
    }
    // The handle is a local that lives until hostMain returns, so the address given to dbSync
    // stays valid for the whole run.
    const NovraConnectionHandle handle = session.connectionHandle();
    module.dbSync(&handle);

    int status = 0;
    if (batch) {
        status = runner.run(job);
        // The runner's collected messages are printed only after the job has finished.
        for (const QString &m : runner.messages())
            printError(m);
    } else if (!smoke.due()) {
        HostWindow window(module, QStringLiteral("Banco: %1   Usuário: %2   Empresa: %3").arg(HostSession::displayName(options.databaseFile), options.user).arg(options.company));
        window.show();
        const QString open = parser.value(openOpt);
        if (!open.isEmpty()) {
            const bool modal = open.endsWith(QLatin1String("-modal"));
            // "est03" and any name starting with "est03-" open EST03. Everything else, including
            // "est024-modal" or an unknown name, opens EST024. For example, "est03-modal" opens
            // EST03 modally.
            if (open.startsWith(QLatin1String("est03-")) || open == QLatin1String("est03"))
                QTimer::singleShot(0, &window, [&module, modal] { module.openEst03(modal); });
            else
                QTimer::singleShot(0, &window, [&module, modal] { module.openEst024(modal); });
        }
        status = app.exec();
    }
    // Unloading first lets LibExit run against a connection that is still open.
    module.unload();
    session.close();
    return status;
}

} // namespace novra::host
