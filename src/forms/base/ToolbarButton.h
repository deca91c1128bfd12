#pragma once
// Flat toolbar button of the module's forms: 65 x 26, navy bold caption
// laid out under a (missing) picture, hint as tooltip, never takes the
// focus. Its click handler is an assignable property, so a form base can
// save the handler a derived form attached and put a wrapper in its place.
#include <QToolButton>
#include <functional>

namespace novra::forms {

using ClickHandler = std::function<void(QObject *Sender)>;

class ToolbarButton : public QToolButton {
    Q_OBJECT
public:
    ToolbarButton(const QString &name, const QString &caption, const QString &hint, QWidget *parent);

    // Runs inside the event guard on every click, with the button as Sender.
    ClickHandler OnClick;

    // Clicks the button from code, through its handler.
    void Click() { click(); }
};

} // namespace novra::forms
