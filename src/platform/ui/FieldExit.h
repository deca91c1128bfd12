#pragma once
// Exit handlers of input controls: a handler runs when its control loses
// the focus to another control of the window (Tab, Enter rule, mouse,
// shortcut) or when takeFocusAway() empties the window's focus. Losing the
// focus to another window (a dialog, a popup) runs nothing.
//
// When the handler fails while the user moves the focus, the failure goes
// through the event guard and the control gets the focus back. When it
// fails inside takeFocusAway(), the failure is thrown to its caller, so a
// button handler that validates first ends right there.
#include <functional>

class QWidget;

namespace novra::ui {

// Replaces the control's handler; an empty function removes it.
void setExitHandler(QWidget *control, std::function<void()> handler);
bool hasExitHandler(QWidget *control);

// Removes the focus from the window's focused control (the window keeps no
// focused control), running that control's exit handler. Rethrows the
// handler's failure (SilentAbort included) after putting the focus back.
void takeFocusAway(QWidget *window);

} // namespace novra::ui
