// The error dialog as the application error handler: database failures
// raised inside guarded handlers, their wording, the technical information
// on the clipboard, closing keys, and a lost connection.
#include "ErrorsFixture.h"
#include "ModalWatcher.h"

#include "platform/db/Query.h"
#include "platform/ui/EventGuard.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <vector>

using novra::errors::F_Erro;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// What "Copiar informações técnicas" must give for a shown text and an original message.
QString clipboardFor(const QString &memo, const QString &original)
{
    // Every line, both headers included, ends in CR LF. For a memo "A\nB" and original "X" the
    // text is the shown header, "A", "B", two empty lines, the technical header and then "X".
    QString text = QStringLiteral("****** Mensagem Exibida ******") + kCrLf;
    // Splitting an empty QString still gives one empty line, so this guard is what makes an empty
    // memo produce the shown header followed by exactly two CR LF pairs.
    if (!memo.isEmpty())
        for (const QString &line : memo.split(QLatin1Char('\n')))
            text += line + kCrLf;
    text += kCrLf + kCrLf;
    text += QStringLiteral("****** Mensagem Técnica ******") + kCrLf + original + kCrLf;
    return text;
}

// What one appearance of the error dialog gave: its memo text and the clipboard text after the
// copy menu item ran.
struct Shown {
    QString memo;
    QString clipboard;
};

// Goes through the module's Query on Data_Base rather than the fixture's exec, so the database
// failure surfaces through the module's error path inside the guard.
void execSql(const QString &sql)
{
    novra::db::Query q;
    q.setSqlText(sql);
    q.execSql();
}

class ErrorDialog : public ErrorsFixture {
protected:
    // Runs the action inside the event guard. Each time the error dialog
    // comes up its memo is read, the technical information copied through
    // the memo's menu item, and the dialog closed with OK. Any other modal
    // window is noted and closed.
    std::vector<Shown> runAndAnswer(const std::function<void()> &action)
    {
        std::vector<Shown> shown;
        ModalWatcher watcher([&](QWidget *w) {
            // Any window other than F_Erro is recorded by object name and closed, so the run
            // cannot hang and the test can check that nothing else came up.
            if (w != F_Erro) {
                otherWindows << w->objectName();
                w->close();
                return;
            }
            Shown s;
            s.memo = F_Erro->Memo1->toPlainText();
            // Clearing first means a copy that writes nothing reads back as empty, instead of as
            // the previous case's text.
            QApplication::clipboard()->clear();
            F_Erro->Copiarinformaestcnicas1->trigger();
            s.clipboard = QApplication::clipboard()->text();
            shown.push_back(s);
            // OK closes the dialog as Accepted, which the callers check through F_Erro->result().
            F_Erro->SpeedButton1->click();
        });
        // The handler installed in SetUp records the message in handled and passes it to
        // F_Erro->Translate, which is what brings up the dialog the watcher answers.
        novra::ui::runGuarded(nullptr, action);
        return shown;
    }
    // Collects across every runAndAnswer call of one test and is never cleared by the loops.
    QStringList otherWindows;
};

} // namespace

TEST_F(ErrorDialog, DatabaseFailuresShowTheirWordingAndCopyTheOriginal)
{
    struct Case {
        const char *name;
        std::function<void()> action;
        QString originalHas;   // proves the intended failure happened
        QString wording;       // the first line of the memo
        bool originalFollows;  // the database keeps the original below its wording
    } cases[] = {
        {"missing table", [] { openGuarded(QStringLiteral("select * from NOVRA.TABELA_INEXISTENTE")); },
         QStringLiteral("TABELA_INEXISTENTE"), QStringLiteral("Tabela ou visão inexistente: "), true},
        {"unique key", [] { execSql(QStringLiteral("insert into NOVRA.USUARIO (USUARIO, NOME) values ('NOVRA', 'Outro')")); },
         QStringLiteral("UNIQUE"), QStringLiteral("Registro duplicado: já existe um registro com o mesmo valor em "), true},
        {"application error",
         [] { execSql(QStringLiteral("BEGIN RAISE_APPLICATION_ERROR(-20005, 'Lote 123 bloqueado para expedição.'); END;")); },
         QStringLiteral("ORA-20005"), QStringLiteral("Lote 123 bloqueado para expedição."), false},
    };
    // One fixture, one F_Erro and one connection serve all three cases, so each case also proves
    // the dialog is reusable.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // handled keeps every message of the test, so it is emptied per case to make index 0 this
        // case's failure.
        handled.clear();
        const std::vector<Shown> shown = runAndAnswer(c.action);
        ASSERT_EQ(handled.size(), 1);
        const QString original = handled[0];
        EXPECT_TRUE(original.contains(c.originalHas)) << original.toStdString();
        ASSERT_EQ(shown.size(), 1u);
        const QStringList lines = shown[0].memo.split(QLatin1Char('\n'));
        EXPECT_TRUE(lines[0].startsWith(c.wording)) << lines[0].toStdString();
        if (c.originalFollows) {
            // With a database-supplied wording, such as the missing-table case, the memo is the
            // wording line followed by the original message, trimmed.
            EXPECT_EQ(lines.mid(1).join(QLatin1Char('\n')), original.trimmed());
        } else {
            // For an application error the memo is only the raised text, without the ORA number or
            // anything below it.
            EXPECT_EQ(shown[0].memo, c.wording);
        }
        // The technical text keeps the original untrimmed and is compared exactly.
        EXPECT_EQ(F_Erro->sMensagemTecnica, original);
        // The expected clipboard is built from the memo actually shown, so this checks the layout,
        // not the wording.
        EXPECT_EQ(shown[0].clipboard, clipboardFor(shown[0].memo, original));
        EXPECT_FALSE(F_Erro->isVisible());
        EXPECT_EQ(F_Erro->result(), QDialog::Accepted);
    }
    EXPECT_TRUE(otherWindows.isEmpty()) << otherWindows.join(QLatin1Char(',')).toStdString();
}

TEST_F(ErrorDialog, ClipboardTextIsExact)
{
    // Written out in full, without the helper above, to pin every byte.
    runAndAnswer([] {
        execSql(QStringLiteral("BEGIN RAISE_APPLICATION_ERROR(-20005, 'Lote 123 bloqueado para expedição.'); END;"));
    });
    ASSERT_EQ(handled.size(), 1);
    // The original keeps the ORA-20005 prefix that the shown text drops, and the whole original is
    // appended after the technical header.
    ASSERT_TRUE(handled[0].startsWith(QStringLiteral("ORA-20005: Lote 123 bloqueado para expedição.")))
        << handled[0].toStdString();
    // The clipboard is read after runAndAnswer returns, so it still holds the copy made while the
    // dialog was up.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\r\nLote 123 bloqueado para expedição.\r\n\r\n\r\n"
                             "****** Mensagem Técnica ******\r\n")
                  + handled[0] + QStringLiteral("\r\n"));
}

TEST_F(ErrorDialog, SecondErrorReplacesTheFirst)
{
    std::vector<Shown> shown = runAndAnswer([] {
        execSql(QStringLiteral("BEGIN RAISE_APPLICATION_ERROR(-20010, 'Primeira falha do lote.'); END;"));
    });
    const std::vector<Shown> second = runAndAnswer([] { openGuarded(QStringLiteral("select * from NOVRA.OUTRA_INEXISTENTE")); });
    // Both runs' appearances are merged so that index 1 is the second error.
    shown.insert(shown.end(), second.begin(), second.end());
    ASSERT_EQ(handled.size(), 2);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].memo, QStringLiteral("Primeira falha do lote."));
    EXPECT_FALSE(shown[1].memo.contains(QStringLiteral("Primeira"))) << shown[1].memo.toStdString();
    EXPECT_TRUE(shown[1].memo.contains(QStringLiteral("OUTRA_INEXISTENTE")));
    EXPECT_EQ(shown[1].clipboard, clipboardFor(shown[1].memo, handled[1]));
    // Neither the memo nor the copied text keeps anything of the first error's ORA-20010.
    EXPECT_FALSE(shown[1].clipboard.contains(QStringLiteral("20010")));
    EXPECT_EQ(F_Erro->sMensagemTecnica, handled[1]);
}

TEST_F(ErrorDialog, EmptyWordingStillGivesBothHeaders)
{
    // An application error with a blank text leaves nothing for the user to read.
    const std::vector<Shown> shown = runAndAnswer([] {
        // A text of blanks only, which the dialog shows as an empty memo.
        execSql(QStringLiteral("BEGIN RAISE_APPLICATION_ERROR(-20001, '   '); END;"));
    });
    ASSERT_EQ(handled.size(), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].memo, QString());
    EXPECT_EQ(shown[0].clipboard, QStringLiteral("****** Mensagem Exibida ******\r\n\r\n\r\n****** Mensagem Técnica ******\r\n")
                                      + handled[0] + QStringLiteral("\r\n"));
    EXPECT_TRUE(handled[0].startsWith(QStringLiteral("ORA-20001"))) << handled[0].toStdString();
}

TEST_F(ErrorDialog, KeysAndButtonsCloseTheDialog)
{
    struct Case {
        const char *name;
        std::function<void()> close;
    } cases[] = {
        {"Return on the dialog", [] { QTest::keyClick(F_Erro, Qt::Key_Return); }},
        {"Enter on the dialog", [] { QTest::keyClick(F_Erro, Qt::Key_Enter); }},
        // The memo holds the focus, so that is where the user's key lands.
        {"Return in the memo", [] { QTest::keyClick(F_Erro->Memo1, Qt::Key_Return); }},
        {"Enter in the memo", [] { QTest::keyClick(F_Erro->Memo1, Qt::Key_Enter); }},
        {"click on OK", [] { QTest::mouseClick(F_Erro->SpeedButton1, Qt::LeftButton); }},
        {"menu item Fechar", [] { F_Erro->Fechar1->trigger(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh per case; the watcher captures these by reference.
        int shown = 0;
        bool closedByStep = false;
        bool memoHasFocus = false;
        ModalWatcher watcher([&](QWidget *w) {
            // Enter is a shortcut of the window: it works once the window is active.
            if (!w->isActiveWindow()) {
                w->activateWindow();
                return;
            }
            ++shown;
            // Read before the close step, because the memo cases rely on the key landing where the
            // focus is.
            memoHasFocus = QApplication::focusWidget() == F_Erro->Memo1;
            c.close();
            // Checked straight after the step. The reject fallback leaves the result Rejected, so
            // a failing step also fails the Accepted check.
            closedByStep = !w->isVisible();
            if (!closedByStep)
                static_cast<QDialog *>(w)->reject();   // fail, but do not hang
        });
        novra::ui::runGuarded(nullptr, [] {
            execSql(QStringLiteral("BEGIN RAISE_APPLICATION_ERROR(-20002, 'Tecla de teste.'); END;"));
        });
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(closedByStep);
        EXPECT_TRUE(memoHasFocus);
        EXPECT_EQ(F_Erro->result(), QDialog::Accepted);
    }
}

TEST_F(ErrorDialog, LostConnectionStillShowsTheErrorsOwnText)
{
    struct Case {
        const char *name;
        std::function<void()> lose;
        std::function<void()> restore;
    } cases[] = {
        {"database detached", [this] { database->detach(); }, [this] { database->attach(handle); }},
        {"alias gone", [this] { database.reset(); },
         [this] {
             database = std::make_unique<novra::db::Database>(QStringLiteral("Data_Base"));
             database->attach(handle);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        handled.clear();
        // The trace is emptied so the MENSAGEM_ERRO check sees only this run's statements.
        clearTrace();
        // The connection is lost inside the guarded action, so the failure raised by the following
        // open reaches the handler.
        const std::vector<Shown> shown = runAndAnswer([&] {
            c.lose();
            openGuarded(QStringLiteral("select 1 from dual"));
        });
        // Restored before any ASSERT, which would leave the test early and leave TearDown a broken
        // database.
        c.restore();
        ASSERT_EQ(handled.size(), 1);
        ASSERT_FALSE(handled[0].isEmpty());
        ASSERT_EQ(shown.size(), 1u);
        // With the connection gone the memo is the handled message itself, with no added wording.
        EXPECT_EQ(shown[0].memo, handled[0]);
        EXPECT_EQ(shown[0].clipboard, clipboardFor(handled[0], handled[0]));
        // No statement containing MENSAGEM_ERRO reached the connection while the connection was
        // lost.
        EXPECT_FALSE(traced(QStringLiteral("MENSAGEM_ERRO")));
    }
}

TEST_F(ErrorDialog, Screenshot)
{
    // The folder comes from the NOVRA_BINARY_DIR environment variable.
    const QString folder = QDir(qEnvironmentVariable("NOVRA_BINARY_DIR")).filePath(QStringLiteral("screens"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("error-dialog.png"));
    // A stale picture from an earlier run is removed, so the file present afterwards is this
    // run's.
    QFile::remove(file);
    QImage picture;
    ModalWatcher watcher([&](QWidget *w) {
        picture = w->grab().toImage();
        static_cast<QDialog *>(w)->accept();
    });
    novra::ui::runGuarded(nullptr, [] {
        execSql(QStringLiteral("insert into NOVRA.USUARIO (USUARIO, NOME) values ('OPERADOR', 'Repetido')"));
    });
    ASSERT_FALSE(picture.isNull());
    // Dividing by the device pixel ratio compares logical size, so a high-DPI screen still gives
    // 479 by 208.
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(479, 208));
    ASSERT_TRUE(picture.save(file));
    // The symbol is drawn: its box is not plain white.
    const QImage symbol = picture.copy(164, 14, 48, 49).convertToFormat(QImage::Format_RGB32);
    int coloured = 0;
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x)
            coloured += symbol.pixel(x, y) != qRgb(255, 255, 255);
    // The box is 48 by 49, that is 2352 pixels, so more than 200 non-white ones means something
    // was drawn.
    EXPECT_GT(coloured, 200);
}
