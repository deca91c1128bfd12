/*
 * Builds the find bar's row of controls and ties them to the PageSearch it owns and to the
 * PageViewer it was given. Typing restarts the search from the page the viewer shows. Enter,
 * Shift+Enter and the two buttons step through the matches, and the search answers through its
 * signals: currentChanged turns the viewer to the match's page, and progress refreshes the count
 * label. The highlights are rebuilt from the search for whatever page the viewer shows. While the
 * bar is open, an application-wide event filter claims plain Esc for the bar's own window.
 */
#include "forms/preview/FindBar.h"

#include "forms/preview/PageViewer.h"
#include "forms/preview/PreviewIcons.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/EventGuard.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <functional>

namespace novra::forms {

using novra::ui::connectGuarded;
using novra::ui::runGuarded;

namespace {

// Only the keypad flag is masked out, so Esc pressed with Ctrl, Shift or Alt is not plain and is
// left to the window.
bool isPlainEsc(const QKeyEvent *ke)
{
    return ke->key() == Qt::Key_Escape && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The text box: Enter and Shift+Enter step through the matches, and the
// window's shortcuts (Ctrl+P, Ctrl+G, Ctrl+Z, Esc) win over the box's own
// editing keys, as they do in every other control of the window.
class FindEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // The bar sets this and passes true for Shift+Enter; when it is left empty, Enter is still
    // swallowed but does nothing.
    std::function<void(bool backwards)> onEnter;

protected:
    bool event(QEvent *e) override
    {
        // ShortcutOverride is where a focused line edit claims keys such as Ctrl+Z for its own
        // editing; ignoring the event lets the shortcut system fire the window's action instead.
        if (e->type() == QEvent::ShortcutOverride) {
            const QKeySequence pressed(static_cast<QKeyEvent *>(e)->keyCombination());
            for (const QAction *a : window()->actions()) {
                // Only an exact match with an enabled action counts, so a disabled window action
                // leaves the key to the box's own editing.
                if (a->isEnabled() && a->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
                    e->ignore();
                    return false;
                }
            }
        }
        return QLineEdit::event(e);
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        // Return and keypad Enter both step, and the event is accepted and returned here, so it
        // never reaches QLineEdit's own handling or the parent widgets.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            const bool backwards = e->modifiers() & Qt::ShiftModifier;
            runGuarded(this, [&] {
                if (onEnter)
                    onEnter(backwards);
            });
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

// NoFocus keeps a click on a bar button from taking focus out of the box, so typing and Enter go
// on working after a click.
QToolButton *barButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);   // the focus stays in the text box
    return b;
}

} // namespace

FindBar::FindBar(PageViewer *viewer, QWidget *window) : QFrame(window), viewer_(viewer)
{
    setObjectName(QStringLiteral("Pnl_Localiza"));
    setStyleSheet(QStringLiteral("QFrame#Pnl_Localiza { border-top: 1px solid palette(dark); }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);

    lblLocaliza = new QLabel(QStringLiteral("Localizar:"), this);
    lblLocaliza->setObjectName(QStringLiteral("lblLocaliza"));
    // Kept as a FindEdit so onEnter can be set further down, while the member holds the box as a
    // plain QLineEdit.
    auto *edit = new FindEdit(this);
    edtLocaliza = edit;
    edtLocaliza->setObjectName(QStringLiteral("edtLocaliza"));
    edtLocaliza->setToolTip(QStringLiteral("Texto a localizar no relatório"));
    edtLocaliza->setFixedWidth(240);
    lblLocaliza->setBuddy(edtLocaliza);
    btnAnterior = barButton(this, QStringLiteral("btnAnterior"), QStringLiteral("Anterior"),
                            QStringLiteral("Ocorrência anterior (Shift+Enter)"));
    btnAnterior->setIcon(icons::priorPageIcon());
    btnAnterior->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnProximo = barButton(this, QStringLiteral("btnProximo"), QStringLiteral("Próximo"),
                           QStringLiteral("Próxima ocorrência (Enter)"));
    btnProximo->setIcon(icons::nextPageIcon());
    btnProximo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    lblOcorrencias = new QLabel(this);
    lblOcorrencias->setObjectName(QStringLiteral("lblOcorrencias"));
    lblOcorrencias->setMinimumWidth(120);
    btnFecharLocaliza = barButton(this, QStringLiteral("btnFecharLocaliza"), QStringLiteral("×"),
                                  QStringLiteral("Fechar a localização (Esc)"));

    row->addWidget(lblLocaliza);
    row->addWidget(edtLocaliza);
    row->addWidget(btnAnterior);
    row->addWidget(btnProximo);
    row->addSpacing(6);
    row->addWidget(lblOcorrencias);
    row->addStretch(1);
    row->addWidget(btnFecharLocaliza);

    // Enter only asks the search to step; the page turns later, when currentChanged reaches
    // showCurrent.
    edit->onEnter = [this](bool backwards) {
        if (backwards)
            search_.previous();
        else
            search_.next();
    };
    // A change of the text restarts the search, and a page turned by any means, including the
    // viewer's own buttons, rebuilds that page's highlights.
    connectGuarded(edtLocaliza, &QLineEdit::textChanged, this, [this] { queryEdited(); });
    connectGuarded(btnAnterior, &QToolButton::clicked, this, [this] { search_.previous(); });
    connectGuarded(btnProximo, &QToolButton::clicked, this, [this] { search_.next(); });
    connectGuarded(btnFecharLocaliza, &QToolButton::clicked, this, [this] { closeBar(); });
    connectGuarded(&search_, &PageSearch::progress, this, [this] { updateCount(); });
    connectGuarded(&search_, &PageSearch::currentChanged, this, [this] { showCurrent(); });
    connectGuarded(viewer_, &PageViewer::pageChanged, this, [this] { refreshHighlights(); });

    // Sets up the empty state before the bar is first shown: a blank count, the plain box colour
    // and disabled step buttons.
    updateCount();
    hide();
}

FindBar::~FindBar()
{
    // The filter is still installed if the bar is destroyed while open; removing a filter that is
    // not installed does nothing.
    qApp->removeEventFilter(this);
}

void FindBar::setDevice(report::ScreenDevice *device)
{
    search_.setDevice(device);
    // PageSearch::setDevice clears the search, so a query still in the box is searched again on
    // the new device, from the page the viewer shows.
    if (!edtLocaliza->text().isEmpty())
        queryEdited();
}

void FindBar::openBar()
{
    // Esc must reach the bar before any control of the window takes it (the
    // page box eats it) and before the window's own Esc shortcut.
    if (isHidden())
        qApp->installEventFilter(this);
    show();
    // closeBar cleared the marks, so they are drawn again for the query still in the box.
    refreshHighlights();
    edtLocaliza->setFocus(Qt::ShortcutFocusReason);
    edtLocaliza->selectAll();
}

void FindBar::closeBar()
{
    // The filter is removed first, so the window gets Esc back as soon as the bar is closed.
    qApp->removeEventFilter(this);
    hide();
    viewer_->clearHighlights();
    emit closed();
}

bool FindBar::eventFilter(QObject *watched, QEvent *e)
{
    // Only a plain Esc aimed at a widget of this bar's own top-level window is taken; Esc in
    // another window, such as a dialog, goes on as usual.
    if ((e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) && !isHidden()
        && isPlainEsc(static_cast<QKeyEvent *>(e)) && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == window()) {
        if (e->type() == QEvent::ShortcutOverride)
            e->accept();   // Esc is ours while the bar is open, not the window's
        else
            runGuarded(this, [this] { closeBar(); });
        // Returning true stops the event at the filter, so the focused control never sees the key
        // press that closes the bar.
        return true;
    }
    return QFrame::eventFilter(watched, e);
}

void FindBar::queryEdited()
{
    // The search restarts from the first page, and the first match on or after the viewer's
    // 1-based page is to become current.
    search_.start(edtLocaliza->text(), viewer_->absolutePageNo());
    refreshHighlights();
}

// Runs on currentChanged. The count is updated even while the bar is hidden, but the page turns
// only while the bar is open.
void FindBar::showCurrent()
{
    updateCount();
    if (isHidden())
        return;
    const int match = search_.current();
    if (match < 0) {
        refreshHighlights();
        return;
    }
    // The page changes as through the page box: its number and the status follow.
    viewer_->gotoPage(search_.pageOf(match));
    // Rebuilding for the page now shown makes currentHighlight() name the current match's box
    // before that box is scrolled into view.
    refreshHighlights();
    if (viewer_->currentHighlight() >= 0)
        viewer_->ensureVisible(viewer_->highlights()[size_t(viewer_->currentHighlight())]);
}

void FindBar::refreshHighlights()
{
    const int page = viewer_->absolutePageNo();
    // A page below 1 means the viewer shows no page yet.
    if (isHidden() || !search_.active() || page < 1) {
        viewer_->clearHighlights();
        return;
    }
    std::vector<QRectF> boxes;
    // The boxes are worked out afresh from the page's texts, because the search keeps only a count
    // of matches per page.
    for (const report::TextMatch &m : search_.matchesOn(page))
        boxes.push_back(m.rectMm);
    const int match = search_.current();
    // Example: with matches 0 to 2 on page 1 and 3 to 6 on page 2, match 4 is drawn as index 1 of
    // page 2; on any other page no box is current.
    const int current = match >= 0 && search_.pageOf(match) == page ? search_.indexOnPage(match) : -1;
    viewer_->setHighlights(page, std::move(boxes), current);
}

void FindBar::updateCount()
{
    const int found = search_.found();
    // Red only when the whole report has been searched with no match; while pages remain, the
    // count reads "Procurando...".
    const bool notFound = search_.active() && search_.complete() && found == 0;
    QString text;
    if (!search_.active())
        text.clear();
    else if (found == 0)
        text = notFound ? QStringLiteral("Nenhuma ocorrência") : QStringLiteral("Procurando...");
    else
        text = QStringLiteral("%1 de %2%3")
                   .arg(report::formatNumber(search_.current() + 1, QStringLiteral("#,0")),
                        report::formatNumber(found, QStringLiteral("#,0")),
                        search_.complete() ? QString() : QStringLiteral("+"));
    lblOcorrencias->setText(text);
    const QString look = notFound ? QStringLiteral("QLineEdit { background: #ffd7d7; }") : QString();
    // The existing comment explains the check: the style is compared first because this runs after
    // every search slice.
    if (edtLocaliza->styleSheet() != look)   // restyling on every slice would cost more than the search
        edtLocaliza->setStyleSheet(look);
    // Stepping needs at least one match; Enter with none is also ignored by the search, which does
    // nothing while current() is -1.
    btnAnterior->setEnabled(found > 0);
    btnProximo->setEnabled(found > 0);
}

} // namespace novra::forms
