#pragma once
// Standard message boxes of the module. Each is a QMessageBox instance run
// with exec(), so a test can find and answer it through
// QApplication::activeModalWidget(). Titles and button captions come from
// a process-wide table that the translation components switch with the
// language; the defaults are the English texts.
#include <QMessageBox>
#include <QString>

namespace novra::ui {

enum class MessageKind { Warning, Error, Information, Confirmation };

// Keys: "Warning", "Error", "Information", "Confirm", "Yes", "No", "OK",
// "Cancel", "Abort", "Retry", "Ignore", "All", "No To All", "Yes To All",
// "Help". Unknown keys return the key itself.
QString messageBoxText(const QString &key);
void setMessageBoxText(const QString &key, const QString &text);
void resetMessageBoxTexts();

// Caption of a standard button under the current language; empty when the
// button has no entry.
QString standardButtonText(QMessageBox::StandardButton button);

// Builds (without showing) a box with the current titles and captions.
// An empty title takes the one of the kind.
QMessageBox *createMessageBox(QWidget *parent, MessageKind kind, const QString &text,
                              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                              const QString &title = QString());

// Shows the box modally and returns the button pressed. A null parent means
// the active window.
QMessageBox::StandardButton showMessage(QWidget *parent, MessageKind kind, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                        const QString &title = QString());

inline void showWarning(QWidget *parent, const QString &text) { showMessage(parent, MessageKind::Warning, text); }
inline void showError(QWidget *parent, const QString &text) { showMessage(parent, MessageKind::Error, text); }
inline void showInformation(QWidget *parent, const QString &text) { showMessage(parent, MessageKind::Information, text); }
inline QMessageBox::StandardButton askConfirmation(QWidget *parent, const QString &text,
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No)
{
    return showMessage(parent, MessageKind::Confirmation, text, buttons);
}

} // namespace novra::ui
