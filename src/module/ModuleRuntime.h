#pragma once
// The module's process-wide state: the six singletons, the owner of
// modeless report forms, and the installed error handler.
class QWidget;

namespace novra::module {

// Creates the singletons in their order (once; needs a QApplication).
// Returns false when there is no application object yet.
bool startUp();
bool started();
// LibExit has run at least once (a start-up posted at load must not follow it).
bool released();

// DBSync step 1: the hidden window that owns the module's dialogs.
QWidget *applicationWindow();

// Steps of LibExit: removes the error handler, releases the singletons in
// their order and the report forms that are still open.
void shutDown();

void installErrorHandler();
void removeErrorHandler();

// Keeps a modeless form until the module is released.
void adoptModelessForm(QWidget *form);

} // namespace novra::module
