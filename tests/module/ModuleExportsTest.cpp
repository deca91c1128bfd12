// The module driven through its exports, as the host drives it.
#include "ModalWatcher.h"
#include "ModuleHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QDialog>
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

} // namespace

TEST(ModuleExports, LibraryExportsExactlyTheFourEntryPoints)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), ModuleHarness::modulePath()});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList names;
    for (const QString &line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() == 3 && parts[1] == QLatin1String("T"))
            names << parts[2];
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"DBSync", "Ex_F_REstoqueGeral", "Ex_F_RMovimentacaoPecasQuarteadas", "LibExit"}));
}

TEST(ModuleExports, DBSyncReadsAndDeletesOnlyTheModulesRows)
{
    ModuleHarness h;
    h.writeRows({{QStringLiteral("LANGUAGE"), QStringLiteral("1")}, {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}});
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
    closeAll(kEst024);
}

TEST(ModuleExports, SessionNamesLoseEveryMarker)
{
    ModuleHarness h;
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
    qputenv("NOVRA_SERVER_CLOCK_SHIFT_SECONDS", QByteArray::number(5 * 86400));
    h.module.openEst024(false);
    h.module.openEst024(false);
    qunsetenv("NOVRA_SERVER_CLOCK_SHIFT_SECONDS");
    QList<QWidget *> forms = visibleForms(kEst024);
    ASSERT_EQ(forms.size(), 2) << "modeless launches never compare the clocks";
    forms.first()->close();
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
    EXPECT_TRUE(visibleForms(kEst024).isEmpty()) << "a modal form is released when it closes";
}

INSTANTIATE_TEST_SUITE_P(Clock, ModalClockCheck,
                         ::testing::Values(ClockCase{0, true}, ClockCase{3 * 3600, true}, ClockCase{-3 * 3600, true},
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
    h.module.dbSync(nullptr);
    NovraConnectionHandle wrong{0x1234, sizeof(NovraConnectionHandle), h.session.handle()};
    h.module.dbSync(&wrong);
    EXPECT_EQ(messages.size(), 2) << "each bad handle reaches the user as a message";

    h.writeRows({{QStringLiteral("LANGUAGE"), QStringLiteral("3")}});
    h.sync();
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
