/*
 * Writes batch-supplied text into form controls and reads their values back, so a run fills a form
 * the way a user would. setControl rejects control characters, then dispatches on the control's
 * kind: combo box, check box or group box, radio group, memo, and finally the widget's user
 * property. valueOf reads each kind back in the same shape. checkKept uses valueOf afterwards to
 * report a value that the form hid, disabled, cleared or replaced. enterField and leaveWithTab
 * move focus only after activating the control's window, and leaveWithTab falls back to a
 * synthetic focus-out event.
 */
#include "BatchControls.h"
#include "BatchRunner.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

namespace novra::host {

namespace {

// The state a check box is set to; false in `known` for any other text.
bool checkState(const QString &v, bool &known)
{
    // The text is trimmed and lowercased, so " SIM " counts as yes; for unrecognised text such as
    // "talvez", known is false and the result is false.
    const QString s = v.trimmed().toLower();
    static const QStringList yes = {"1", "true", "sim", "s", "yes", "y"};
    static const QStringList no = {"0", "false", "não", "nao", "n", "no"};
    known = yes.contains(s) || no.contains(s);
    return yes.contains(s);
}

// A backslash followed by n becomes a line break, and two backslashes become one; any other
// backslash, including a trailing one, is kept. Two backslashes and then n give a backslash and an
// n, because the pair is consumed before the n is read.
QString unescapeLines(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value.at(i + 1);
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('\\')) {
                out += n;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool isRadioGroup(const QWidget *control)
{
    // findChildren searches all descendants, so radio buttons nested inside inner frames also
    // count.
    return !control->findChildren<QRadioButton *>().isEmpty() && control->metaObject()->userProperty().isValid();
}

// Characters no one types into a field (a line break only in a memo).
bool hasControlCharacters(const QString &text, bool memo)
{
    return std::any_of(text.begin(), text.end(), [memo](QChar c) {
        const char16_t u = c.unicode();
        if (memo && (u == '\n' || u == '\t'))
            return false;
        // C0 controls, DEL and the C1 range 0x80–0x9F; a memo may still hold a newline or a tab.
        return u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0);
    });
}

// Two texts of one value: the same once trimmed, or the same number
// ("007" and "7", "2" and "2.0").
bool sameValue(const QString &a, const QString &b)
{
    const QString x = a.trimmed(), y = b.trimmed();
    if (x == y)
        return true;
    bool okX = false, okY = false;
    const double nx = x.toDouble(&okX), ny = y.toDouble(&okY);
    return okX && okY && nx == ny;
}

// The next control Tab reaches from control, none when it is the only one.
QWidget *nextTabStop(QWidget *control)
{
    QWidget *w = control;
    // The step limit ends the walk if the focus chain never returns to the control.
    for (int steps = 0; steps < 100000; ++steps) {
        w = w->nextInFocusChain();
        if (!w || w == control)
            return nullptr;
        // Inner parts of the control, such as a combo box's line edit, and widgets of other
        // windows are not tab stops for it.
        if (control->isAncestorOf(w) || w->window() != control->window())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled())
            return w;
    }
    return nullptr;
}

// Focus moves only inside the active window; a message box answered
// leaves none active on some platforms.
bool activate(QWidget *window)
{
    // Up to 100 attempts, each processing events for at most 10 ms.
    for (int i = 0; i < 100 && QApplication::activeWindow() != window; ++i) {
        window->activateWindow();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return QApplication::activeWindow() == window;
}

} // namespace

void enterField(QWidget *control)
{
    // When the window cannot be activated, focus is left where it was.
    if (activate(control->window()))
        control->setFocus(Qt::OtherFocusReason);
}

void leaveWithTab(QWidget *control)
{
    QWidget *next = nextTabStop(control);
    // Focus moves only when this control holds it; otherwise the event below is sent instead.
    if (next && control->hasFocus() && activate(control->window())) {
        next->setFocus(Qt::TabFocusReason);
        return;
    }
    // No focus to move (a window that cannot be activated, a lone field):
    // the field is still left.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    // Sent straight to the control, so its focus-out handling runs without any widget taking
    // focus.
    QApplication::sendEvent(control, &leave);
}

bool isInput(const QWidget *control)
{
    if (!control || qobject_cast<const QLabel *>(control))
        return false;
    // Check boxes and radio buttons are inputs; push buttons are not.
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->isCheckable();
    if (auto *box = qobject_cast<const QGroupBox *>(control))
        return box->isCheckable();   // else a caption around other controls
    if (qobject_cast<const QLineEdit *>(control) || qobject_cast<const QComboBox *>(control)
        || qobject_cast<const QPlainTextEdit *>(control) || qobject_cast<const QTextEdit *>(control)
        || qobject_cast<const QAbstractSpinBox *>(control))
        return true;
    // A control of the form's own kind (a radio group) says which property
    // is its value.
    const QMetaProperty user = control->metaObject()->userProperty();
    // Any other widget is an input when its user property can be written.
    return user.isValid() && user.isWritable();
}

QString unavailable(const QWidget *control)
{
    // Hidden is reported before disabled, and disabled before read-only; an empty result means the
    // control is usable.
    if (!control->isVisible())
        return QStringLiteral("o campo está oculto");
    if (!control->isEnabled())
        return QStringLiteral("o campo está desabilitado");
    if (auto *edit = qobject_cast<const QLineEdit *>(control); edit && edit->isReadOnly())
        return QStringLiteral("o campo é somente leitura");
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control); memo && memo->isReadOnly())
        return QStringLiteral("o campo é somente leitura");
    return {};
}

bool setControl(QWidget *control, const QString &value, QString &error)
{
    // Fills error with the control name, the printable value and the reason, and returns false so
    // callers can simply return it.
    const auto refuse = [&](const QString &what) {
        error = QStringLiteral("Valor inválido para %1: \"%2\" (%3)").arg(control->objectName(), printable(value), what);
        return false;
    };
    if (!isInput(control)) {
        error = QStringLiteral("%1 não é um campo de entrada (%2): --set escreve só em campos; um botão se aperta com --click")
                    .arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()));
        return false;
    }
    const bool memo = qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QTextEdit *>(control);
    // A memo is checked after unescaping, so its escaped line breaks pass, while a raw control
    // character is still refused.
    if (hasControlCharacters(memo ? unescapeLines(value) : value, memo))
        return refuse(QStringLiteral("caracteres de controle não se digitam num campo"));
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // Lookup order: exact item text, then item data equal to the text, then numeric data, then
        // the plain index.
        int index = combo->findText(value);
        if (index < 0)
            index = combo->findData(value);
        bool hasData = false;
        for (int i = 0; i < combo->count() && !hasData; ++i)
            hasData = combo->itemData(i).isValid();
        bool ok = false;
        // Numeric matching applies only when some item carries data: "2.0" selects the item whose
        // data converts to 2.
        if (index < 0 && hasData) {
            const double number = value.toDouble(&ok);
            for (int i = 0; ok && i < combo->count() && index < 0; ++i)
                if (combo->itemData(i).isValid() && combo->itemData(i).toDouble() == number)
                    index = i;
        }
        // A plain list (items without values) is also chosen by its index.
        if (index < 0 && !hasData) {
            // In a list without data, "1" selects the second item; a negative number or one past
            // the last item is refused.
            const int n = value.trimmed().toInt(&ok);
            if (ok && n >= 0 && n < combo->count())
                index = n;
        }
        if (index < 0) {
            error = QStringLiteral("%1 não tem o item \"%2\"").arg(control->objectName(), printable(value));
            return false;
        }
        combo->setCurrentIndex(index);
        return true;
    }
    auto *check = qobject_cast<QAbstractButton *>(control);
    auto *box = qobject_cast<QGroupBox *>(control);
    if (check || box) {
        bool known = false;
        // Radio buttons also arrive here, since isInput accepts any checkable button.
        const bool state = checkState(value, known);
        if (!known) {
            error = QStringLiteral("Valor inválido para a caixa de seleção %1: \"%2\" (use 1 ou 0, sim ou não)")
                        .arg(control->objectName(), printable(value));
            return false;
        }
        if (check)
            check->setChecked(state);
        else
            box->setChecked(state);
        return true;
    }
    // A radio group: its items are its radio buttons, chosen by index.
    if (isRadioGroup(control)) {
        // Every descendant radio button counts, so with three buttons the accepted values are 0 to
        // 2.
        const int items = int(control->findChildren<QRadioButton *>().size());
        const QMetaProperty user = control->metaObject()->userProperty();
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (!ok || n < 0 || n >= items)
            return refuse(QStringLiteral("use o número do item, de 0 a %1").arg(items - 1));
        // The index is written through the user property; a failed write is reported rather than
        // ignored.
        if (!user.isWritable() || !user.write(control, n)) {
            error = QStringLiteral("não sei escolher o item de %1").arg(control->objectName());
            return false;
        }
        return true;
    }
    // Memos take several lines: "\n" is a line break, "\\" a backslash.
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        // setPlainText replaces the whole content; there is no appending.
        memo->setPlainText(unescapeLines(value));
        return true;
    }
    if (auto *memo = qobject_cast<QTextEdit *>(control)) {
        memo->setPlainText(unescapeLines(value));
        return true;
    }
    const QMetaProperty user = control->metaObject()->userProperty();
    if (user.isValid() && user.isWritable() && user.write(control, value)) {
        // A field that drops what it cannot hold (a date that does not
        // exist, text past its length) would run with something else.
        const QString back = user.read(control).toString();
        // For example, a date field reads back empty after being given "31/02/2024".
        if (!value.isEmpty() && back.isEmpty())
            return refuse(QStringLiteral("o campo não aceita este valor"));
        // With maxLength 3, "ABCDE" reads back as "ABC", a shorter prefix of the value, which
        // means the text was cut.
        if (auto *edit = qobject_cast<QLineEdit *>(control);
            edit && user.name() == QByteArrayView("text") && back.size() < value.size() && back == value.left(back.size()))
            return refuse(QStringLiteral("no máximo %1 caracteres").arg(edit->maxLength()));
        return true;
    }
    // Reached when the widget has no writable user property, or when writing it fails.
    error = QStringLiteral("não sei escrever em %1 (%2)").arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()));
    return false;
}

QString valueOf(const QWidget *control)
{
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *check = qobject_cast<const QAbstractButton *>(control))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *box = qobject_cast<const QGroupBox *>(control))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    if (auto *memo = qobject_cast<const QTextEdit *>(control))
        return memo->toPlainText();
    const QMetaProperty user = control->metaObject()->userProperty();
    return user.isValid() ? user.read(control).toString() : QString();
}

QString checkKept(const GivenValue &v)
{
    // An empty result means no complaint; a value without a control is not checked.
    if (!v.control)
        return {};
    const QString field = QStringLiteral("%1=%2").arg(v.name, printable(v.given));
    // Availability is checked first, so a hidden or disabled field is reported even when its value
    // matches.
    if (const QString why = unavailable(v.control); !why.isEmpty())
        return QStringLiteral("%1: %2 com as opções escolhidas; o relatório não usaria o valor").arg(field, why);
    const QString now = valueOf(v.control);
    // An empty value asks for the field's default, whatever the form puts there.
    if (sameValue(v.written, now) || v.given.trimmed().isEmpty())
        return {};
    // A blank given value was already accepted above, so this reports only a requested value that
    // the form cleared.
    if (now.trimmed().isEmpty())
        return QStringLiteral("%1: o formulário apagou o valor; o relatório sairia sem este filtro").arg(field);
    return QStringLiteral("%1: o formulário trocou o valor por \"%2\"; o relatório não sairia com o valor pedido")
        .arg(field, printable(now));
}

} // namespace novra::host
