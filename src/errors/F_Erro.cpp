/*
 * Implements the module's frameless error dialog and the handler behind it. Translate routes each
 * message. One containing the accounting marker goes to showInconsistencies, which stores, lists
 * and clears the inconsistencies through database blocks. Any other message goes to
 * showTranslated, which asks the database to reword it, shows the result in the memo and runs the
 * dialog modally. The raw text stays in sMensagemTecnica, so the memo's context menu can copy both
 * texts to the clipboard.
 */
#include "F_Erro.h"

#include "ErrorArtwork.h"
#include "F_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <memory>

namespace novra::errors {

TF_Erro *F_Erro = nullptr;

namespace {
// Substring that marks an online-accounting failure; Translate looks for it case-sensitively
// anywhere in the message.
const QString kAccountingMarker = QStringLiteral("CTB_ONLINE");

// Runs one PL/SQL block through a fresh query on the Data_Base connection. Nothing here catches,
// so whatever execSql throws reaches the caller, and every caller wraps the call in try.
void runBlock(const QString &block)
{
    novra::db::Query q(QStringLiteral("Data_Base"));
    q.setSqlText(block);
    q.execSql();
}
} // namespace

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    // The fixed size equals the background pixmap and the geometry of Image1 (479 by 208), so the
    // artwork covers the window exactly.
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    // Image1 is created first so that the widgets created after it are stacked above the
    // background.
    Image1->setPixmap(errorBackground(479, 208));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 48, 49);
    Image2->setPixmap(warningSymbol(48, 49));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; background: transparent; }"));
    QFont memoFont(QStringLiteral("MS Sans Serif"), 8);
    Memo1->setFont(memoFont);
    // Custom policy so a right click opens PopupMenu1 (connected at the end of the constructor)
    // instead of the editor's own menu.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);  // the memo is the only control that takes the focus
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Return closes the dialog through Fechar1; keypad Enter is a different key, so the hidden
    // action below covers it.
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1);  // the shortcut works while the menu is closed
    auto *enter = new QAction(this);
    enter->setShortcut(QKeySequence(Qt::Key_Enter));
    addAction(enter);
    connect(enter, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] { Copiarinformaestcnicas1Click(); });
    connect(Fechar1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });
}

void TF_Erro::SpeedButton1Click() { accept(); }

// Builds the clipboard text with CRLF line ends. The memo text is split on '\n' and each line gets
// "\r\n", then two empty lines separate it from the header and raw text of the technical part. An
// empty memo leaves the first header directly followed by the empty lines.
QString TF_Erro::technicalClipboardText() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("****** Mensagem Exibida ******") + crlf;
    const QString shown = Memo1->toPlainText();
    if (!shown.isEmpty()) {
        for (const QString &line : shown.split(QLatin1Char('\n')))
            text += line + crlf;
    }
    text += crlf + crlf;
    text += QStringLiteral("****** Mensagem Técnica ******") + crlf;
    text += sMensagemTecnica + crlf;
    return text;
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QApplication::clipboard()->setText(technicalClipboardText());
}

void TF_Erro::showTranslated(const QString &message)
{
    // The raw message is saved before the lookup, so the clipboard text holds it even when the
    // rewording fails.
    sMensagemTecnica = message;
    QString shown;
    try {
        novra::db::Query q(QStringLiteral("Data_Base"));
        // The database function receives the raw message as bind :1 and returns the reworded text
        // in the column mensagem.
        q.setSqlText(QStringLiteral("select novra.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.paramByName(QStringLiteral("1")).setAsString(message);
        q.open();
        shown = q.fieldByName(QStringLiteral("mensagem")).asString();
    } catch (const std::exception &) {
        // The rewording itself failed (often the connection is gone): the
        // user still has to see what went wrong, so show the error's own text.
        shown = message;
    }
    // Normalised to '\n' so that technicalClipboardText, which splits on '\n', leaves no stray
    // '\r' before adding CRLF back.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->setPlainText(shown);
    Memo1->setFocus();
    // Centres the dialog on the primary screen's available area; with no primary screen it stays
    // where Qt places it.
    if (auto *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // exec runs the modal loop, so Translate returns only after the user closes the dialog with
    // OK, Fechar, Return or Enter.
    exec();
}

// Stores, lists and clears the inconsistencies. A step that fails is shown
// through this dialog with its own text (the accounting marker alone tells
// the user nothing); a failing clearing is shown too, because its rows
// would otherwise come back with the next accounting error.
void TF_Erro::showInconsistencies()
{
    try {
        runBlock(QStringLiteral("BEGIN  NOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    } catch (...) {
        showTranslated(ui::currentExceptionMessage());
        return;   // nothing was stored, so nothing is cleared
    }
    QString listFailure;
    try {
        // The list window is made on demand and freed by the unique_ptr when the try block ends,
        // on a throw as well.
        auto list = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(nullptr);
        // Reopened so the rows just stored by grava_inconsistencia are read even though the
        // constructor already opened the query; refreshGrid then rebuilds the column map and the
        // footer for the new result.
        list->Q_Inconsistencia.close();
        list->Q_Inconsistencia.open();
        list->refreshGrid();
        // The window appears only when there is at least one row to list.
        if (list->Q_Inconsistencia.recordCount() > 0)
            list->exec();
    } catch (const ui::SilentAbort &) {
    } catch (...) {
        // A SilentAbort is swallowed with no message. Any other error's text is kept and shown
        // only after the clearing block has run, so a listing failure does not stop the rows from
        // being cleared.
        listFailure = ui::currentExceptionMessage();
    }
    QString clearFailure;
    try {
        // The clearing runs whether or not the listing worked; one block calls zera_inconsistencia
        // and empties the table.
        runBlock(QStringLiteral("BEGIN  NOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    } catch (...) {
        clearFailure = ui::currentExceptionMessage();
    }
    // Both failures are shown, the listing one first; each showTranslated call is a separate modal
    // run of this same dialog.
    if (!listFailure.isEmpty())
        showTranslated(listFailure);
    if (!clearFailure.isEmpty())
        showTranslated(clearFailure);
}

void TF_Erro::Translate(QObject *, const QString &message)
{
    // A message containing the marker is not reworded or shown itself; the listing of
    // inconsistencies replaces it.
    if (message.contains(kAccountingMarker))
        showInconsistencies();
    else
        showTranslated(message);
}

} // namespace novra::errors
