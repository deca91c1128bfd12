#pragma once
// The module's process-wide state: the six singletons, the owner of
// modeless report forms, and the installed error handler.
class QObject;
class QWidget;

namespace novra::module {

// Creates the singletons in their order (once; needs a QApplication).
// Returns false when there is no application object yet. All or nothing:
// when one of them fails, those already created are released and the
// failure goes on to the caller, so a retry starts from a clean state.
bool startUp();

// Owns what the library posts to the host's event loop when it is loaded;
// LibExit releases it, so nothing posted can run after the module is gone.
QObject *loadContext();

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
