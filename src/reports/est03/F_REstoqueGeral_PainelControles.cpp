/*
 * Builds the small widgets of the filter panel and attaches key and focus behaviour to controls
 * that already exist. RadioGroup keeps its own selected index, which a button click (through
 * idClicked) or setItemIndex can move, and both routes meet in select, which runs OnClick only on
 * a real change. DropDownList turns the closing of its open list into the closedUp signal. KeyHook
 * and FocusHook are event filters parented to the control they watch, so each dies with its
 * control, and they share one object name so that removeHandlers can find and delete every hook
 * under a root.
 */
#include "F_REstoqueGeral_PainelControles.h"

#include "platform/db/DatabaseError.h"
#include "platform/ui/EventGuard.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QAbstractItemView>
#include <QRadioButton>
#include <limits>

namespace novra::est03 {

// ---- RadioGroup -----------------------------------------------------------------

RadioGroup::RadioGroup(const QString &name, const QStringList &items, const QStringList &values, int columns,
                       QWidget *parent)
    : QFrame(parent), values_(values), group_(new QButtonGroup(this))
{
    // Each button is named after the group plus its index, e.g. "rgOrdenacao_1".
    setObjectName(name);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(0);
    // With columns 0 every item goes into one row: 3 items give perRow 3. With no items and
    // columns 0, perRow is 0, but the loop never divides by it.
    const int perRow = columns > 0 ? columns : int(items.size());
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        b->setObjectName(name + QLatin1Char('_') + QString::number(i));
        // The button id is its index, so ids, buttons_ and values_ all line up.
        group_->addButton(b, i);
        // Items fill rows left to right: with perRow 3, item 4 lands at row 1, column 1.
        grid->addWidget(b, i / perRow, i % perRow);
        buttons_.push_back(b);
    }
    // Stretch in the column after the last button keeps the buttons packed to the left.
    grid->setColumnStretch(perRow, 1);
    // idClicked comes only from the user; setChecked in setItemIndex does not emit it, so select
    // runs once per change.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { select(id); });
}

void RadioGroup::setItemIndex(int index)
{
    // -1 is accepted and means no selection; any other out-of-range index is ignored.
    if (index < -1 || index >= count())
        return;
    if (index >= 0)
        buttons_.at(size_t(index))->setChecked(true);
    select(index);
}

void RadioGroup::select(int index)
{
    // Clicking the item already selected, or setting the same index again, runs no OnClick.
    if (index == index_)
        return;
    index_ = index;
    if (OnClick)
        ui::runGuarded(this, [this] { OnClick(this); });
}

QString RadioGroup::value() const
{
    // If values_ is shorter than the items, the later items have an empty value.
    return index_ >= 0 && index_ < values_.size() ? values_.at(index_) : QString();
}

// ---- DropDownList ---------------------------------------------------------------

DropDownList::DropDownList(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
}

void DropDownList::hidePopup()
{
    // Qt also calls this when the box is hidden; only a list that was open closes up.
    const bool open = view() && view()->isVisible();
    // Visibility must be read before the base call, because that call hides the view.
    QComboBox::hidePopup();
    if (open)
        emit closedUp();
}

// ---- lookup button --------------------------------------------------------------

namespace {

QIcon magnifierIcon()
{
    // A 16×16 transparent pixmap, painted with a lens and a handle.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 1.6));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    p.setPen(QPen(QColor(90, 60, 20), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.end();
    QIcon icon(pm);
    return icon;
}

} // namespace

QToolButton *lookupButton(const QString &name, QWidget *parent)
{
    // Built once on the first call and shared by every lookup button.
    static const QIcon icon = magnifierIcon();
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setAutoRaise(true);
    // With no focus the buttons never enter the tab chain, so Tab goes from field to field.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(22, 21);
    b->setToolTip(QStringLiteral("Pesquisar (F3)"));
    return b;
}

// ---- key and focus hooks --------------------------------------------------------

namespace {

// Both hook kinds carry this name; removeHandlers finds them by it.
const QString kHookName = QStringLiteral("est03PanelHook");

class KeyHook : public QObject {
public:
    // Parented to the control, so the hook is deleted when the control is.
    KeyHook(QWidget *control, KeyHandlers handlers) : QObject(control), handlers_(std::move(handlers))
    {
        setObjectName(kHookName);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (handlers_.keyDown) {
            int key = ke->key();
            // The key is copied so the handler can change it; 0 or a guarded run that did not
            // complete swallows the key.
            const auto outcome = ui::runGuarded(watched, [&] { handlers_.keyDown(watched, key); });
            if (outcome != ui::Outcome::Completed || key == 0)
                return true;
        }
        if (!handlers_.keyPress)
            return false;
        // Only Backspace, Enter/Return and a single printable character reach keyPress.
        QChar ch;
        if (ke->key() == Qt::Key_Backspace)
            ch = QLatin1Char('\b');
        else if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            ch = QLatin1Char('\r');
        else if (ke->text().size() == 1 && ke->text().at(0).isPrint())
            ch = ke->text().at(0);
        else
            return false;   // no character: arrows, shortcuts, control keys
        const auto outcome = ui::runGuarded(watched, [&] { handlers_.keyPress(watched, ch); });
        // The event is consumed when the handler nulls the character or its guarded run did not
        // complete.
        return outcome != ui::Outcome::Completed || ch.isNull();
    }

private:
    KeyHandlers handlers_;
};

class FocusHook : public QObject {
public:
    FocusHook(QWidget *control, std::function<void()> onEnter, std::function<void()> onExit)
        : QObject(control), onEnter_(std::move(onEnter)), onExit_(std::move(onExit))
    {
        setObjectName(kHookName);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Another window coming or going moves no focus inside this one.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // Focus in runs onEnter, focus out runs onExit; either may be empty.
        const auto &handler = event->type() == QEvent::FocusIn ? onEnter_ : onExit_;
        if (handler)
            ui::runGuarded(watched, handler);
        // The control always still gets its focus event.
        return false;
    }

private:
    std::function<void()> onEnter_;
    std::function<void()> onExit_;
};

} // namespace

void installKeyHandlers(QWidget *control, KeyHandlers handlers)
{
    // The hook is owned by the control; installing twice stacks two filters.
    new KeyHook(control, std::move(handlers));
}

void installFocusHandlers(QWidget *control, std::function<void()> onEnter, std::function<void()> onExit)
{
    new FocusHook(control, std::move(onEnter), std::move(onExit));
}

void removeHandlers(QWidget *root)
{
    // findChildren searches recursively, so hooks on controls at any depth under root are deleted.
    qDeleteAll(root->findChildren<QObject *>(kHookName));
}

} // namespace novra::est03
