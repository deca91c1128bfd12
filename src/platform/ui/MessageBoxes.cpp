/*
 * Builds and runs Qt message boxes whose titles and button captions come from a mutable
 * process-wide text table seeded from fixed defaults. createMessageBox picks the icon and title by
 * kind and relabels each standard button through that table. showMessage runs the box modally and
 * deletes it afterwards.
 */
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QPointer>

namespace novra::ui {

namespace {

const QHash<QString, QString> &defaultTexts()
{
    static const QHash<QString, QString> texts = {
        {QStringLiteral("Warning"), QStringLiteral("Warning")},
        {QStringLiteral("Error"), QStringLiteral("Error")},
        {QStringLiteral("Information"), QStringLiteral("Information")},
        {QStringLiteral("Confirm"), QStringLiteral("Confirm")},
        {QStringLiteral("Yes"), QStringLiteral("&Yes")},
        {QStringLiteral("No"), QStringLiteral("&No")},
        {QStringLiteral("OK"), QStringLiteral("OK")},
        {QStringLiteral("Cancel"), QStringLiteral("Cancel")},
        {QStringLiteral("Abort"), QStringLiteral("&Abort")},
        {QStringLiteral("Retry"), QStringLiteral("&Retry")},
        {QStringLiteral("Ignore"), QStringLiteral("&Ignore")},
        {QStringLiteral("All"), QStringLiteral("&All")},
        {QStringLiteral("No To All"), QStringLiteral("N&o to All")},
        {QStringLiteral("Yes To All"), QStringLiteral("Yes to &All")},
        {QStringLiteral("Help"), QStringLiteral("&Help")},
    };
    return texts;
}

QHash<QString, QString> &currentTexts()
{
    // Copied from the defaults on first use; setMessageBoxText changes only this copy, so
    // resetMessageBoxTexts can restore the originals.
    static QHash<QString, QString> texts = defaultTexts();
    return texts;
}

const char *buttonKey(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes: return "Yes";
    case QMessageBox::No: return "No";
    case QMessageBox::Ok: return "OK";
    case QMessageBox::Cancel: return "Cancel";
    case QMessageBox::Abort: return "Abort";
    case QMessageBox::Retry: return "Retry";
    case QMessageBox::Ignore: return "Ignore";
    case QMessageBox::YesToAll: return "Yes To All";
    case QMessageBox::NoToAll: return "No To All";
    case QMessageBox::Help: return "Help";
    // Buttons with no key, such as NoButton, give nullptr and keep Qt's own caption.
    default: return nullptr;
    }
}

QString kindTitle(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return messageBoxText(QStringLiteral("Warning"));
    case MessageKind::Error: return messageBoxText(QStringLiteral("Error"));
    case MessageKind::Information: return messageBoxText(QStringLiteral("Information"));
    case MessageKind::Confirmation: return messageBoxText(QStringLiteral("Confirm"));
    }
    // Reached only for a value outside the enum's listed kinds.
    return {};
}

QMessageBox::Icon kindIcon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString messageBoxText(const QString &key)
{
    // The key doubles as the fallback, so an unknown key like "Save" returns "Save".
    return currentTexts().value(key, key);
}

void setMessageBoxText(const QString &key, const QString &text)
{
    currentTexts().insert(key, text);
}

void resetMessageBoxTexts()
{
    // Replaces the whole table, dropping every text set since, including keys that were added.
    currentTexts() = defaultTexts();
}

QString standardButtonText(QMessageBox::StandardButton button)
{
    const char *key = buttonKey(button);
    // A null key yields an empty caption, which createMessageBox takes as "leave the button's text
    // unchanged".
    return key ? messageBoxText(QString::fromLatin1(key)) : QString();
}

QMessageBox *createMessageBox(QWidget *parent, MessageKind kind, const QString &text,
                              QMessageBox::StandardButtons buttons,
                              QMessageBox::StandardButton defaultButton, const QString &title)
{
    auto *box = new QMessageBox(kindIcon(kind), title.isEmpty() ? kindTitle(kind) : title, text,
                                buttons, parent);
    box->setObjectName(QStringLiteral("MessageBox"));
    for (QAbstractButton *b : box->buttons()) {
        // A button that is not standard maps to NoButton, gets an empty caption and keeps its
        // text.
        const QString caption = standardButtonText(box->standardButton(b));
        if (!caption.isEmpty())
            b->setText(caption);
    }
    // With NoButton no default is set here, leaving the choice to QMessageBox.
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    return box;
}

QMessageBox::StandardButton showMessage(QWidget *parent, MessageKind kind, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton, const QString &title)
{
    // Falls back to the active window, which may itself be null.
    if (!parent)
        parent = QApplication::activeWindow();
    QPointer<QMessageBox> box = createMessageBox(parent, kind, text, buttons, defaultButton, title);
    // Application-modal, so every window is blocked while the box runs, not only the parent.
    box->setWindowModality(Qt::ApplicationModal);
    const int result = box->exec();
    // The parent may have been destroyed while the box ran its loop.
    if (box)
        delete box.data();
    // exec() returns the pressed standard button's value, so the cast gives that button back.
    return static_cast<QMessageBox::StandardButton>(result);
}

} // namespace novra::ui
