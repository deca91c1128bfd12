/*
 * Sets up a fixed-size, auto-raised tool button that never takes focus. Every click, including
 * Click() from code, goes through the event guard to whatever OnClick holds at that moment.
 */
#include "ToolbarButton.h"
#include "platform/ui/EventGuard.h"

namespace novra::forms {

ToolbarButton::ToolbarButton(const QString &name, const QString &caption, const QString &hint, QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(name);
    setText(caption);
    setToolTip(hint);
    setAutoRaise(true);
    setFixedSize(65, 26);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    setPalette(p);
    connect(this, &QToolButton::clicked, this, [this] {
        ui::runGuarded(this, [this] {
            // Copy: the handler may reassign OnClick while it runs.
            const ClickHandler handler = OnClick;
            // An empty handler makes the click do nothing.
            if (handler)
                handler(this);
        });
    });
}

} // namespace novra::forms
