#include "FormBase.h"
#include "platform/ui/EventGuard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace novra::forms {

FormBase::FormBase(QWidget *parent) : QDialog(parent)
{
    formLayout_ = new QVBoxLayout(this);
    formLayout_->setContentsMargins(0, 0, 0, 0);
    formLayout_->setSpacing(0);
    clientArea_ = new QWidget(this);
    formLayout_->addWidget(clientArea_, 1);
    qApp->installEventFilter(this);
}

FormBase::~FormBase()
{
    qApp->removeEventFilter(this);
}

void FormBase::FormKeyPress(QObject *, int &) {}

void FormBase::FormShow() {}

namespace {

bool isMultiLineText(QWidget *w)
{
    return qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
}

void selectNextColumn(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    if (!model || model->columnCount() == 0 || model->rowCount() == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int columns = model->columnCount();
    int column = current.isValid() ? current.column() : -1;
    // Next visible column, wrapping from the last to the first.
    for (int step = 0; step < columns; ++step) {
        column = (column + 1) % columns;
        if (!grid->isColumnHidden(column))
            break;
    }
    grid->setCurrentIndex(model->index(row, column));
}

} // namespace

void FormBase::enterRule(int &Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    QWidget *focused = focusWidget();
    if (auto *grid = qobject_cast<QTableView *>(focused)) {
        selectNextColumn(grid);
        return;
    }
    if (focused && isMultiLineText(focused))
        return;
    Key = 0;
    focusNextPrevChild(true);
}

bool FormBase::eventFilter(QObject *watched, QEvent *event)
{
    if (!keyPreview_ || event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != this)
        return false;
    // The filter sees the event again at every parent it propagates to;
    // only the first delivery (to the focused control, or to the form when
    // nothing has the focus) counts.
    QWidget *focused = QApplication::focusWidget();
    if (target != (focused ? focused : this))
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    int key = keyEvent->key();
    const auto outcome = ui::runGuarded(this, [&] { FormKeyPress(this, key); });
    return outcome != ui::Outcome::Completed || key == 0;
}

void FormBase::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Esc and press its default button on Enter;
    // the module's forms do neither unless they say so.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void FormBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        if (border_ == Border::Single)
            setFixedSize(size());
        if (QScreen *screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    ui::runGuarded(this, [this] { FormShow(); });
}

} // namespace novra::forms
