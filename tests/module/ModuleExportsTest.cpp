// The module driven through its exports, as the host drives it.
#include "ModalWatcher.h"
#include "ModuleHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <cstddef>
#include <sqlite3.h>
#include <gtest/gtest.h>

namespace {

const QString kEst024 = QStringLiteral("F_RMovimentacaoPecasQuarteadas");

QList<QWidget *> visibleForms(const QString &name)
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            out << w;
    return out;
}

QString buttonCaption(QWidget *form, const char *name)
{
    auto *b = form->findChild<QAbstractButton *>(QLatin1String(name));
    return b ? b->text() : QStringLiteral("<none>");
}

void closeAll(const QString &name)
{
    for (QWidget *w : visibleForms(name))
        w->close();
}

// Opens EST024 modelessly, expects it in English, closes it.
void expectEst024InEnglish(ModuleHarness &h)
{
    // Modeless launch: the call returns with the form shown.
    h.module.openEst024(false);
    ASSERT_EQ(visibleForms(kEst024).size(), 1);
    EXPECT_EQ(buttonCaption(visibleForms(kEst024).first(), "B_Visualiza"), QStringLiteral("&View"));
    closeAll(kEst024);
}

// Closes a modal window the way its user would.
void dismiss(QWidget *w)
{
    // reject ends a dialog's exec with the rejected result, while other windows are simply closed.
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
}

// The module's singletons that are windows.
QStringList moduleSingletons()
{
    // Sorted so the comparison does not depend on the order of top-level widgets. A duplicate
    // would appear twice, which lets the tests check for one of each.
    static const QStringList names = {"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                      "F_PesquisaGlobal5Report", "F_Erro"};
    QStringList out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (names.contains(w->objectName()))
            out << w->objectName();
    out.sort();
    return out;
}

} // namespace

TEST(ModuleExports, LibraryExportsExactlyTheFourEntryPoints)
{
    QProcess nm;
    // nm prints "address type name" for each defined dynamic symbol. Only three-field lines of
    // type T, exported code, are kept.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), ModuleHarness::modulePath()});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList names;
    for (const QString &line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 3 && parts[1] == QLatin1String("T"))
            names << parts[2];
    }
    names.sort();
    // An exact match, so any further exported function fails the test.
    EXPECT_EQ(names, (QStringList{"DBSync", "Ex_F_REstoqueGeral", "Ex_F_RMovimentacaoPecasQuarteadas", "LibExit"}));
}

TEST(ModuleExports, DBSyncReadsAndDeletesOnlyTheModulesRows)
{
    ModuleHarness h;
    h.writeRows({{QStringLiteral("LANGUAGE"), QStringLiteral("1")}, {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}});
    // Of the four rows, the two from writeRows are deleted by the sync and these two stay.
    // "HOST*BDE*OWN" holds the marker, but not at its start.
    h.writeRawRow(QStringLiteral("HOST*BDE*OWN"), 10, QStringLiteral("x"));
    h.writeRawRow(QStringLiteral("OTHER"), 11, QStringLiteral("y"));
    h.sync();
    EXPECT_EQ(h.sessionRowCount(QStringLiteral("*BDE*%")), 0);
    EXPECT_EQ(h.sessionRowCount(QStringLiteral("%")), 2) << "rows that do not begin with *BDE* stay";
}

// Language rows: a number switches the forms, anything else gives Portuguese.
TEST(ModuleExports, LanguageParameterSwitchesOpenAndLaterForms)
{
    ModuleHarness h;
    h.writeRows({{QStringLiteral("LANGUAGE"), QStringLiteral("3")}});
    h.sync();
    h.module.openEst024(false);
    ASSERT_EQ(visibleForms(kEst024).size(), 1);
    QWidget *first = visibleForms(kEst024).first();
    // LANGUAGE 3 gives English captions, 2 gives Spanish ones, and any non-numeric value gives
    // Portuguese, as the next syncs show.
    EXPECT_EQ(buttonCaption(first, "B_Visualiza"), QStringLiteral("&View"));

    h.writeRows({{QStringLiteral("LANGUAGE"), QStringLiteral("2")}});
    h.sync();
    EXPECT_EQ(buttonCaption(first, "B_Sair"), QStringLiteral("&Salir")) << "an open form follows the dispatcher";

    h.writeRows({{QStringLiteral("LANGUAGE"), QStringLiteral("dois")}});
    h.sync();
    EXPECT_EQ(buttonCaption(first, "B_Visualiza"), QStringLiteral("&Visualiza"));

    h.writeRows({{QStringLiteral("LANGUAGE"), QStringLiteral("3")}});
    h.sync();
    h.sync();   // the first call deleted the rows: no LANGUAGE means Portuguese
    EXPECT_EQ(buttonCaption(first, "B_Visualiza"), QStringLiteral("&Visualiza"));

    // The name is matched like every other parameter: in any case.
    for (const char *name : {"language", "Language"}) {
        h.writeRows({{QLatin1String(name), QStringLiteral("3")}});
        h.sync();
        EXPECT_EQ(buttonCaption(first, "B_Visualiza"), QStringLiteral("&View")) << name;
        h.writeRows({{QStringLiteral("LANGUAGE"), QStringLiteral("1")}});
        h.sync();
    }
    closeAll(kEst024);
}

TEST(ModuleExports, SessionNamesLoseEveryMarker)
{
    ModuleHarness h;
    // Removing every "*BDE*" from "*BDE*LANG*BDE*UAGE" leaves "LANGUAGE", so value 3 switches to
    // English.
    h.writeRawRow(QStringLiteral("*BDE*LANG*BDE*UAGE"), 1, QStringLiteral("3"));
    h.sync();
    h.module.openEst024(false);
    ASSERT_EQ(visibleForms(kEst024).size(), 1);
    EXPECT_EQ(buttonCaption(visibleForms(kEst024).first(), "B_Visualiza"), QStringLiteral("&View"));
    closeAll(kEst024);
}

TEST(ModuleExports, ModelessLaunchesGiveIndependentWindowsThatOnlyHide)
{
    ModuleHarness h;
    h.sync();
    // A server clock five days off would fail the modal check. Unsetting it right after the
    // launches keeps it from reaching later tests.
    qputenv("NOVRA_SERVER_CLOCK_SHIFT_SECONDS", QByteArray::number(5 * 86400));
    h.module.openEst024(false);
    h.module.openEst024(false);
    qunsetenv("NOVRA_SERVER_CLOCK_SHIFT_SECONDS");
    QList<QWidget *> forms = visibleForms(kEst024);
    ASSERT_EQ(forms.size(), 2) << "modeless launches never compare the clocks";
    forms.first()->close();
    // The closed form still exists but is hidden, and the second form is unaffected.
    EXPECT_FALSE(forms.first()->isVisible());
    EXPECT_TRUE(forms.last()->isVisible());
    EXPECT_EQ(visibleForms(kEst024).size(), 1);
    closeAll(kEst024);
}

struct ClockCase {
    int shiftSeconds;
    bool formShown;
};

class ModalClockCheck : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ModalClockCheck, ShowsTheFormOnlyWithinThreeHours)
{
    ModuleHarness h;
    h.sync();
    qputenv("NOVRA_SERVER_CLOCK_SHIFT_SECONDS", QByteArray::number(GetParam().shiftSeconds));
    QString seen;
    // The watcher sees the first modal window: either the clock message box or the form itself. It
    // closes whichever it is, so the modal launch below can return.
    ModalWatcher watcher([&seen](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            seen = QStringLiteral("box:") + box->text();
            box->accept();
        } else {
            seen = QStringLiteral("form:") + w->objectName();
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        }
    });
    h.module.openEst024(true);
    qunsetenv("NOVRA_SERVER_CLOCK_SHIFT_SECONDS");
    if (GetParam().formShown)
        EXPECT_EQ(seen, QStringLiteral("form:") + kEst024);
    else
        EXPECT_EQ(seen, QStringLiteral("box:Data/hora do servidor é muito diferente do computador local."));
    // After a modal launch nothing stays visible, whichever window appeared.
    EXPECT_TRUE(visibleForms(kEst024).isEmpty()) << "a modal form is released when it closes";
}

// The exact limits are pinned on fixed clocks (ClockCheckTest.cpp); here
// the live clocks keep a minute away from the one limit a second ticking
// between the two reads could cross.
INSTANTIATE_TEST_SUITE_P(Clock, ModalClockCheck,
                         ::testing::Values(ClockCase{0, true}, ClockCase{3 * 3600, true}, ClockCase{-3 * 3600 + 60, true},
                                           ClockCase{3 * 3600 + 60, false}, ClockCase{-3 * 3600 - 60, false}));

TEST(ModuleExports, BadHandleIsReportedAndTheModuleKeepsWorking)
{
    ModuleHarness h;
    QStringList messages;
    ModalWatcher watcher([&messages](QWidget *w) {
        messages << w->objectName();
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    // A null handle, a wrong magic, a server kind without a connection, and unknown kind 7 each
    // produce one message and leave the module usable.
    h.module.dbSync(nullptr);
    NovraConnectionHandle wrong{0x1234, sizeof(NovraConnectionHandle), h.session.handle(), NOVRA_CONNECTION_SQLITE, nullptr};
    h.module.dbSync(&wrong);
    NovraConnectionHandle serverWithoutConnection{NOVRA_CONNECTION_MAGIC, sizeof(NovraConnectionHandle),
                                                  h.session.handle(), NOVRA_CONNECTION_POSTGRESQL, nullptr};
    h.module.dbSync(&serverWithoutConnection);
    NovraConnectionHandle unknownKind{NOVRA_CONNECTION_MAGIC, sizeof(NovraConnectionHandle), h.session.handle(), 7, nullptr};
    h.module.dbSync(&unknownKind);
    EXPECT_EQ(messages.size(), 4) << "each bad handle reaches the user as a message";

    // A host built before the server kind passes the shorter struct.
    h.writeRows({{QStringLiteral("LANGUAGE"), QStringLiteral("3")}});
    // Past its size the struct holds whatever follows it: a server kind here, never to be read.
    NovraConnectionHandle older{NOVRA_CONNECTION_MAGIC, uint32_t(offsetof(NovraConnectionHandle, kind)),
                                h.session.handle(), NOVRA_CONNECTION_POSTGRESQL, nullptr};
    h.module.dbSync(&older);
    EXPECT_EQ(messages.size(), 4);
    h.module.openEst024(false);
    ASSERT_EQ(visibleForms(kEst024).size(), 1);
    EXPECT_EQ(buttonCaption(visibleForms(kEst024).first(), "B_Visualiza"), QStringLiteral("&View"));
    closeAll(kEst024);
}

TEST(ModuleExports, MissingSessionTableKeepsThePreviousState)
{
    ModuleHarness h;
    h.writeRows({{QStringLiteral("LANGUAGE"), QStringLiteral("3")}});
    h.sync();
    char *err = nullptr;
    // Dropping the session table makes the next sync fail while the English language from the
    // previous sync is still set.
    ASSERT_EQ(sqlite3_exec(h.session.handle(), "DROP TABLE temp.\"NOVRA.NOVRA_SESSION\"", nullptr, nullptr, &err), SQLITE_OK) << err;
    int shown = 0;
    ModalWatcher watcher([&shown](QWidget *w) {
        ++shown;
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    h.sync();
    EXPECT_EQ(shown, 1) << "the failure reaches the user";
    h.module.openEst024(false);
    ASSERT_EQ(visibleForms(kEst024).size(), 1);
    EXPECT_EQ(buttonCaption(visibleForms(kEst024).first(), "B_Visualiza"), QStringLiteral("&View")) << "language unchanged";
    closeAll(kEst024);
}

// A start-up that fails (a translation file that exists but cannot be read)
// is reported at the export's boundary, not thrown into the host, and
// leaves no singleton behind; once the cause is gone the next call starts
// the module cleanly, with one of each.
TEST(ModuleExports, FailingStartUpIsReportedAndLeavesNothingBehind)
{
    const QString ini = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
    ASSERT_FALSE(QFileInfo::exists(ini));
    // mkdir fails on an existing path, which is why its absence is asserted first.
    ASSERT_TRUE(QDir().mkdir(ini));   // exists, but no file can be read from it
    struct RemoveAfterwards {
        QString path;
        // Removes the directory even when an assertion returns early. rmdir on a path already
        // removed just returns false.
        ~RemoveAfterwards() { QDir().rmdir(path); }
    } remove{ini};

    QStringList shown;
    ModalWatcher watcher([&shown](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        shown << (box ? box->text() : w->objectName());
        dismiss(w);
    });
    ModuleHarness h;
    // Runs the start-up that loading the library posted. Its failure message is then discarded so
    // that only the calls below are counted.
    QCoreApplication::processEvents();   // a start-up posted when the library was first loaded
    shown.clear();

    // Each call fails on its own with one message, so the start-up is attempted again on each call
    // rather than failing once and staying failed.
    const std::function<void()> calls[] = {[&] { h.sync(); }, [&] { h.sync(); }, [&] { h.module.openEst024(false); }};
    for (const auto &call : calls) {
        call();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(ini)) << qPrintable(shown[0]);
        EXPECT_EQ(moduleSingletons(), QStringList()) << "a failed start-up releases what it created";
        EXPECT_TRUE(visibleForms(kEst024).isEmpty());
        shown.clear();
    }

    ASSERT_TRUE(QDir().rmdir(ini));
    h.writeRows({{QStringLiteral("LANGUAGE"), QStringLiteral("3")}});
    h.sync();
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join('\n'));
    EXPECT_EQ(moduleSingletons(),
              (QStringList{"F_Erro", "F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_PesquisaGlobal5Report"}));
    expectEst024InEnglish(h);
}

// A host that unloads the library before its event loop runs: the start-up
// the library posted when it was loaded must not run into unmapped code.
TEST(ModuleExports, UnloadingBeforeTheEventLoopLeavesNothingPosted)
{
    QProcess probe;
    // The probe runs in its own process, so a crash while unloading shows up as an abnormal exit
    // rather than ending this test program.
    probe.start(QStringLiteral(NOVRA_UNLOAD_PROBE), {ModuleHarness::modulePath()});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
}
