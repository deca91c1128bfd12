/*
 * Number edit box built on QLineEdit. Each key press is reduced by typedChar to a character code.
 * filterChar checks that code against the decimals, the sign and the caret, and passChar replays
 * it to QLineEdit as a synthesized event. Any edit that would make the text wider than the box is
 * undone. Focus decides what is shown: on entry the text is rewritten as plainText and selected;
 * while unfocused, paintEvent draws formattedText of the value instead of the text. On exit the
 * range is checked and the focus is taken back if the value is out of range.
 */
#include "forms/NumEdit.h"

#include "platform/db/FormatSettings.h"
#include "platform/ui/EventGuard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace novra::forms {

namespace {

// Character codes the filter works with (what the keyboard delivers as characters).
constexpr ushort kBackspace = 8;
// Ctrl with a letter yields the letter's place in the alphabet, so Ctrl+C is 3, Ctrl+V 22 and
// Ctrl+X 24.
constexpr ushort kCtrlC = 3;
constexpr ushort kCtrlV = 22;
constexpr ushort kCtrlX = 24;
constexpr ushort kEnter = 13;
constexpr ushort kEscape = 27;
// filterChar does not accept this code, so Ctrl+Backspace beeps.
constexpr ushort kCtrlBackspace = 127;

// QLineEdit's own inner margins around the text.
constexpr int kHorizontalMargin = 2;

bool isCtrl(Qt::KeyboardModifiers m)
{
    // Ctrl together with Alt is not treated as Ctrl, so such combinations fall through to the text
    // they type.
    return (m & Qt::ControlModifier) && !(m & Qt::AltModifier);
}

// The character a key press types, or a null QChar for keys that move or edit
// without typing (arrows, Delete, Home, function keys).
QChar typedChar(const QKeyEvent *e)
{
    const int key = e->key();
    const auto mods = e->modifiers();
    switch (key) {
    case Qt::Key_Backspace:
        return QChar(isCtrl(mods) ? kCtrlBackspace : kBackspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(kEnter);
    case Qt::Key_Escape:
        return QChar(kEscape);
    default:
        break;
    }
    if (isCtrl(mods) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(ushort(key - Qt::Key_A + 1));
    const QString text = e->text();
    // Only a printable first character counts; keys that type nothing return the null QChar.
    if (!text.isEmpty() && text.at(0).isPrint())
        return text.at(0);
    return {};
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    // The separators are copied once here; later changes to the settings do not reach this box
    // unless setSeparators is called.
    const auto &format = novra::db::FormatSettings::current();
    FDecimalSeparator = format.decimalSeparator;
    FThousandSeparator = format.thousandSeparator;
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A new box shows zero with the current decimals, for example "0,00" for 2 decimals and a
    // comma separator.
    setText(plainText(0.0));
}

void TNumEdit::setSeparators(QChar decimal, QChar thousand)
{
    // The value is read with the old separators before they change, then rewritten with the new
    // ones.
    const double v = Value();
    FDecimalSeparator = decimal;
    FThousandSeparator = thousand;
    setText(plainText(v));
    update();
}

QString TNumEdit::plainText(double x) const
{
    // NaN and infinities show as zero. Assigning 0.0 here also turns -0.0 into +0.0, because -0.0
    // == 0.0.
    if (x == 0.0 || !std::isfinite(x))
        x = 0.0;
    QString s = QString::number(x, 'f', FDecimals);
    // A value that rounds to zero must not show as "-0".
    if (s.startsWith(QLatin1Char('-'))
        && std::all_of(s.begin() + 1, s.end(), [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); }))
        s.remove(0, 1);
    // QString::number always writes '.', so with a comma separator 1234.5 at 2 decimals becomes
    // "1234,50".
    s.replace(QLatin1Char('.'), FDecimalSeparator);
    return s;
}

QString TNumEdit::formattedText(double x) const
{
    const QString plain = plainText(x);
    if (!FShowSeparator)
        return plain;
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString unsignedText = negative ? plain.mid(1) : plain;
    const int sepPos = unsignedText.indexOf(FDecimalSeparator);
    const QString intPart = sepPos < 0 ? unsignedText : unsignedText.left(sepPos);
    const QString rest = sepPos < 0 ? QString() : unsignedText.mid(sepPos);
    QString grouped;
    for (int i = 0; i < intPart.size(); ++i) {
        // A separator goes before each digit whose count of digits to its right is a multiple of
        // 3: "1234567" (size 7) gets separators before i 1 and 4, giving "1.234.567".
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            grouped += FThousandSeparator;
        grouped += intPart.at(i);
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + rest;
}

double TNumEdit::valueOf(const QString &text) const
{
    // Starting with "0" makes a text without digits read as 0. Thousands separators are skipped:
    // "1.234,5" with a comma separator becomes "01234.5".
    QString digits = QStringLiteral("0");
    bool haveSeparator = false;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        } else if (c == FDecimalSeparator && !haveSeparator) {
            digits += QLatin1Char('.');
            haveSeparator = true;
        }
    }
    double v = digits.toDouble();
    // A lone "-" keeps digits at "0" and reads 0; "-,5" reads -0.5.
    if (digits != QLatin1String("0") && text.startsWith(QLatin1Char('-')))
        v = -v;
    return v;
}

double TNumEdit::Value() const
{
    // A box still showing its own name reads as 0 (name-like texts such as
    // "NumEdit1" would otherwise read as numbers).
    if (!objectName().isEmpty() && text() == objectName())
        return 0.0;
    return valueOf(text());
}

void TNumEdit::setValue(double x)
{
    setText(plainText(x));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    const double v = Value();
    // The value is re-rendered with the new count, so 3.14 set to 1 decimal becomes "3.1".
    FDecimals = quint8(std::clamp(decimals, 0, 255));
    setText(plainText(v));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    // Only a repaint is needed: separators exist only in the unfocused painting, never in the
    // text.
    FShowSeparator = show;
    update();
}

void TNumEdit::setTextAlignment(Qt::Alignment alignment)
{
    setAlignment(alignment);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::beep()
{
    QApplication::beep();
    emit beeped();
}

bool TNumEdit::allSelected() const
{
    // An empty box counts as fully selected, as an empty selection covers all of it.
    return selectedText().size() == text().size();
}

bool TNumEdit::fitsWidth(const QString &candidate) const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    r = r.marginsRemoved(textMargins());
    // The room is the style's contents rect, minus the text margins and 2 pixels on each side,
    // matching where paintEvent draws.
    const int room = r.width() - 2 * kHorizontalMargin;
    return fontMetrics().horizontalAdvance(candidate) <= room;
}

bool TNumEdit::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // Keys the filter refuses anyway (Ctrl+Z, Ctrl+A, Esc ...) are left to the
        // window's shortcuts instead of QLineEdit's own editing commands.
        auto *ke = static_cast<QKeyEvent *>(e);
        const QChar c = typedChar(ke);
        if (!c.isNull()) {
            const ushort u = c.unicode();
            const bool editKey = u == kCtrlC || u == kCtrlV || u == kCtrlX || u == kBackspace;
            // Enter (13) and Esc (27) are below 32 and are not editing keys, so they reach window
            // shortcuts such as an Esc-bound close action.
            if (u < 32 && !editKey) {
                e->ignore();
                return false;
            }
        }
    }
    return QLineEdit::event(e);
}

void TNumEdit::keyPressEvent(QKeyEvent *e)
{
    if (OnKeyDown) {
        int key = e->key();
        novra::ui::runGuarded(this, [&] { OnKeyDown(key, e->modifiers()); });
        // A handler that set the key to 0 swallows it; the box does nothing with it.
        if (key == 0) {
            e->accept();
            return;
        }
    }
    const QChar c = typedChar(e);
    // Navigation and Delete go to QLineEdit untouched; only an edit that leaves the text too wide
    // is reverted.
    if (c.isNull()) {
        const QString before = text();
        const int caret = cursorPosition();
        QLineEdit::keyPressEvent(e);
        if (text() != before && !fitsWidth(text())) {
            setText(before);
            setCursorPosition(caret);
            beep();
        }
        return;
    }
    e->accept();
    filterChar(e, c);
}

void TNumEdit::filterChar(QKeyEvent *e, QChar key)
{
    // Both ',' and '.' type the decimal separator, whichever one the format uses.
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = FDecimalSeparator;
    const ushort code = key.unicode();
    const bool isDigit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    const bool isSeparator = key == FDecimalSeparator;
    const bool isMinus = key == QLatin1Char('-');
    const bool isControl = code == kBackspace || code == kCtrlC || code == kCtrlV || code == kCtrlX;
    if (!(isDigit || isSeparator || isMinus || isControl)) {
        beep();
        return;
    }

    const QString t = text();
    const bool selected = hasSelectedText();
    // With a selection, the checks below act at its start, where the typed character will land.
    const int caret = selected ? selectionStart() : cursorPosition();
    const bool all = allSelected();
    const double v = valueOf(t);

    // In front of the sign only the sign key makes sense.
    if (v < 0 && caret == 0 && !selected && !isMinus) {
        beep();
        return;
    }
    // With no decimals the separator is refused outright.
    if (isSeparator && FDecimals == 0) {
        beep();
        return;
    }
    if (isMinus) {
        // With all text selected, '-' replaces it and the box then holds just the sign.
        if (all) {
            passChar(e, key);
            return;
        }
        // Otherwise '-' toggles the sign in place: "12,50" becomes "-12,50" with the caret moved
        // one right. A zero value is left as it is.
        if (v > 0) {
            setText(QLatin1Char('-') + t);
            setCursorPosition(caret + 1);
        } else if (v < 0) {
            setText(t.mid(1));
            setCursorPosition(std::max(0, caret - 1));
        }
        return;
    }
    const int sepPos = t.indexOf(FDecimalSeparator);
    if (isSeparator) {
        // A second separator is not inserted; the caret jumps just past the existing one.
        if (sepPos >= 0 && !all) {
            setCursorPosition(sepPos + 1);
            return;
        }
        // Digits past the decimals limit are cut before the separator goes in. For "12345" with
        // the caret at 2 and 2 decimals, 3 > 2, so the text becomes "1234" and then "12,34".
        if (!all && t.size() - caret > FDecimals) {
            setText(t.left(caret + FDecimals));
            setCursorPosition(caret);
        }
        passChar(e, key);
        return;
    }
    // Decimal room. Keys that never insert (Backspace, copy, cut) are exempt:
    // they must not cost the user a digit.
    const bool inserts = isDigit || code == kCtrlV;
    // When the decimals are full, a digit typed inside them pushes the last decimal out. For
    // "1,25" with the caret at 2, "1,2" becomes "1,72" on typing 7. At the end of the text the
    // digit is refused.
    if (inserts && sepPos >= 0 && caret > sepPos && !selected && t.size() - sepPos - 1 >= FDecimals) {
        if (caret < t.size()) {
            setText(t.left(t.size() - 1));
            setCursorPosition(caret);
        } else {
            beep();
            return;
        }
    }
    passChar(e, key);
}

void TNumEdit::passChar(QKeyEvent *original, QChar key)
{
    const ushort code = key.unicode();
    const QString before = text();
    const int caret = cursorPosition();
    if (code == kBackspace) {
        // Codes are turned back into real key events so QLineEdit does the editing, clipboard
        // included.
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QLineEdit::keyPressEvent(&ev);
    } else if (code == kCtrlC || code == kCtrlV || code == kCtrlX) {
        const int k = code == kCtrlC ? Qt::Key_C : code == kCtrlV ? Qt::Key_V : Qt::Key_X;
        QKeyEvent ev(QEvent::KeyPress, k, Qt::ControlModifier);
        QLineEdit::keyPressEvent(&ev);
    } else {
        // Ctrl and Meta are stripped so QLineEdit treats the character as plain typed text, not as
        // a command.
        const auto mods = original->modifiers() & ~(Qt::ControlModifier | Qt::MetaModifier);
        QKeyEvent ev(QEvent::KeyPress, int(code), mods, QString(key));
        QLineEdit::keyPressEvent(&ev);
    }
    // The box does not scroll: text that no longer fits is refused.
    if (text() != before && !fitsWidth(text())) {
        setText(before);
        setCursorPosition(caret);
        beep();
    }
}

void TNumEdit::focusInEvent(QFocusEvent *e)
{
    // Focus that returns from a popup menu keeps the text and the caret as they were, and entered
    // is not emitted.
    const bool windowOnly = e->reason() == Qt::PopupFocusReason;
    if (!windowOnly)
        setText(plainText(Value()));
    QLineEdit::focusInEvent(e);
    if (!windowOnly)
        emit entered();
    selectAll();
    // Records whether the mouse brought the focus, for mousePressEvent to use.
    FClickSelects = e->reason() == Qt::MouseFocusReason;
    update();
}

void TNumEdit::focusOutEvent(QFocusEvent *e)
{
    FClickSelects = false;
    // Switching windows or opening a menu does not leave the box.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(e);
        update();
        return;
    }
    const double v = Value();
    // The range applies only when either bound is nonzero. With min 0 and max 100, -5 is refused;
    // with min 0 and max 0 any value passes.
    if (rangeActive() && (v < FMinValue || v > FMaxValue)) {
        if (OnOutOfRange)
            novra::ui::runGuarded(this, [this] { OnOutOfRange(this); });
        else
            beep();
        selectAll();
        // Qt has already moved the focus; take it back once that move is done.
        QTimer::singleShot(0, this, [this] {
            // The box may have been hidden or disabled by the time the timer fires; then it does
            // not take the focus back.
            if (isVisible() && isEnabled())
                setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    update();
    QLineEdit::focusOutEvent(e);
    // exited is emitted only on this path, after the range check has passed.
    emit exited();
}

void TNumEdit::mousePressEvent(QMouseEvent *e)
{
    // Qt focuses the box before the press arrives; the press that brought the
    // focus keeps the whole text selected instead of placing the caret.
    if (FClickSelects && e->button() == Qt::LeftButton) {
        FClickSelects = false;
        selectAll();
        e->accept();
        return;
    }
    FClickSelects = false;
    QLineEdit::mousePressEvent(e);
}

void TNumEdit::paintEvent(QPaintEvent *e)
{
    // While focused, QLineEdit draws the real text, caret and selection.
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);

    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    r = r.marginsRemoved(textMargins());
    r.adjust(kHorizontalMargin, 0, -kHorizontalMargin, 0);

    // Unfocused, the text itself is not drawn; the value is read from it and drawn formatted, with
    // separators when ShowSeparator is on.
    const QString s = formattedText(Value());
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const int width = fontMetrics().horizontalAdvance(s);
    int x = r.left();
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight)
        x = r.right() - width - 1;
    else if (h & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
    p.setClipRect(r);
    // Same vertical place as the text of the focused edit, so nothing jumps.
    const QRect textRect(x, r.top(), width + 1, r.height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, s);
}

} // namespace novra::forms
