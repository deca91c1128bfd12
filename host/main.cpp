// The host program: stands for the ERP that loads the report module.
#include "BatchRunner.h"
#include "HostSession.h"
#include "HostWindow.h"
#include "ModuleLoader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

using namespace novra::host;

namespace {

QString defaultModulePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libnovra_reports.so"));
}

void fail(bool batch, const QString &text)
{
    if (batch)
        std::fprintf(stderr, "%s\n", qPrintable(text));
    else
        QMessageBox::critical(nullptr, QStringLiteral("NOVRA ERP"), text);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("novra_host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Host program of the NOVRA report module."));
    parser.addHelpOption();
    const QCommandLineOption dbOpt({QStringLiteral("d"), QStringLiteral("db")}, QStringLiteral("Plant database file (created with demo data when missing)."), QStringLiteral("file"), QStringLiteral("novra-demo.db"));
    const QCommandLineOption userOpt({QStringLiteral("u"), QStringLiteral("user")}, QStringLiteral("Database user."), QStringLiteral("user"), QStringLiteral("NOVRA"));
    const QCommandLineOption companyOpt({QStringLiteral("c"), QStringLiteral("company")}, QStringLiteral("Current company code."), QStringLiteral("code"), QStringLiteral("1"));
    const QCommandLineOption languageOpt({QStringLiteral("l"), QStringLiteral("language")}, QStringLiteral("Language: 1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption moduleOpt({QStringLiteral("m"), QStringLiteral("module")}, QStringLiteral("Report module library."), QStringLiteral("file"), defaultModulePath());
    const QCommandLineOption labelsOpt(QStringLiteral("demo-labels"), QStringLiteral("Size of a newly created demo plant."), QStringLiteral("n"), QStringLiteral("3000"));
    const QCommandLineOption batchOpt(QStringLiteral("batch"), QStringLiteral("Run a report with no user: est03 or est024."), QStringLiteral("report"));
    const QCommandLineOption setOpt(QStringLiteral("set"), QStringLiteral("Set a control of the report form (repeatable)."), QStringLiteral("name=value"));
    const QCommandLineOption clickOpt(QStringLiteral("click"), QStringLiteral("Button to press (default B_Imprime)."), QStringLiteral("name"), QStringLiteral("B_Imprime"));
    const QCommandLineOption pdfOpt(QStringLiteral("pdf"), QStringLiteral("Send printer output to this PDF file."), QStringLiteral("file"));
    const QCommandLineOption shotOpt(QStringLiteral("screenshot"), QStringLiteral("Grab the preview window to this PNG file."), QStringLiteral("file"));
    const QCommandLineOption openOpt(QStringLiteral("open"), QStringLiteral("Open a report form at start: est03, est024, est03-modal, est024-modal."), QStringLiteral("report"));
    const QCommandLineOption exitOpt(QStringLiteral("exit-after"), QStringLiteral("Quit after this many milliseconds (smoke tests)."), QStringLiteral("ms"));
    parser.addOptions({dbOpt, userOpt, companyOpt, languageOpt, moduleOpt, labelsOpt, batchOpt, setOpt, clickOpt, pdfOpt, shotOpt, openOpt, exitOpt});
    parser.process(app);

    const bool batch = parser.isSet(batchOpt);
    SessionOptions options;
    options.databaseFile = QFileInfo(parser.value(dbOpt)).absoluteFilePath();
    options.user = parser.value(userOpt);
    bool ok = false;
    options.company = parser.value(companyOpt).toInt(&ok);
    if (!ok) {
        fail(batch, QStringLiteral("Empresa inválida: %1").arg(parser.value(companyOpt)));
        return 2;
    }
    options.language = parser.value(languageOpt).toInt(&ok);
    if (!ok || options.language < 1 || options.language > 3) {
        fail(batch, QStringLiteral("Idioma inválido: %1 (use 1, 2 ou 3)").arg(parser.value(languageOpt)));
        return 2;
    }
    options.demoLabels = parser.value(labelsOpt).toInt(&ok);
    if (!ok || options.demoLabels < 100) {
        fail(batch, QStringLiteral("Tamanho inválido da planta de demonstração: %1").arg(parser.value(labelsOpt)));
        return 2;
    }

    HostSession session;
    try {
        session.open(options);
        session.writeParameterRows(HostSession::parameterRows(options));
    } catch (const std::exception &e) {
        fail(batch, QStringLiteral("Não foi possível abrir o banco %1: %2").arg(options.databaseFile, QString::fromUtf8(e.what())));
        return 1;
    }

    ModuleLoader module;
    BatchRunner runner([&module](const QString &report) {
        if (report.compare(QLatin1String("est03"), Qt::CaseInsensitive) == 0)
            module.openEst03(false);
        else
            module.openEst024(false);
    });
    if (batch)
        runner.startWatchdog();
    if (!module.load(parser.value(moduleOpt))) {
        fail(batch, module.error());
        return 1;
    }
    NovraConnectionHandle handle{NOVRA_CONNECTION_MAGIC, sizeof(NovraConnectionHandle), session.handle()};
    module.dbSync(&handle);

    int status = 0;
    if (batch) {
        BatchJob job;
        job.report = parser.value(batchOpt);
        job.assignments = parser.values(setOpt);
        job.button = parser.value(clickOpt);
        job.pdfFile = parser.value(pdfOpt);
        job.screenshotFile = parser.value(shotOpt);
        status = runner.run(job);
        for (const QString &m : runner.messages())
            std::fprintf(stderr, "%s\n", qPrintable(m));
    } else {
        HostWindow window(module, QStringLiteral("Banco: %1   Usuário: %2   Empresa: %3").arg(options.databaseFile, options.user).arg(options.company));
        window.show();
        const QString open = parser.value(openOpt);
        if (!open.isEmpty()) {
            const bool modal = open.endsWith(QLatin1String("-modal"));
            if (open.startsWith(QLatin1String("est03-")) || open == QLatin1String("est03"))
                QTimer::singleShot(0, &window, [&module, modal] { module.openEst03(modal); });
            else
                QTimer::singleShot(0, &window, [&module, modal] { module.openEst024(modal); });
        }
        if (parser.isSet(exitOpt))
            // exit() also ends the nested loop of a modal report form.
            QTimer::singleShot(parser.value(exitOpt).toInt(), &app, [] { QApplication::exit(0); });
        status = app.exec();
    }
    module.unload();
    session.close();
    return status;
}
