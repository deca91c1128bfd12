/*
 * Keeps a masked dd/mm/yyyy line edit in step with an optional whole-day value. date() parses the
 * text on every call, the setters format it back, and lastGood_ holds the last accepted value so
 * focusOutEvent can restore it.
 */
#include "DateEdit.h"

#include "platform/db/FormatSettings.h"

#include <cmath>

namespace novra::forms {

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 14);
}

std::optional<double> DateEdit::date() const
{
    const QString typed = text();
    // The mask leaves '_' in unfilled positions and keeps the slashes, so text made only of those
    // and spaces counts as no date rather than a bad one.
    if (QString(typed).remove(QLatin1Char('_')).remove(QLatin1Char('/')).trimmed().isEmpty())
        return std::nullopt;
    double days = 0;
    if (!db::parseDate(typed, days))
        return std::nullopt;
    // Any time-of-day fraction is dropped, so 45000.75 becomes 45000.
    return std::floor(days);
}

void DateEdit::setDate(double days)
{
    lastGood_ = std::floor(days);
    setText(db::formatDate(*lastGood_));
}

void DateEdit::clearDate()
{
    lastGood_.reset();
    clear();
}

QString DateEdit::dateText() const
{
    const auto d = date();
    return d ? db::formatDate(*d) : QString();
}

void DateEdit::setDateText(const QString &text)
{
    double days = 0;
    if (!text.trimmed().isEmpty() && db::parseDate(text.trimmed(), days))
        setDate(days);
    else
        clearDate();
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    // A half-typed or impossible date goes back to the last good value
    // instead of silently becoming "no date".
    const QString typed = text();
    const bool blank = QString(typed).remove(QLatin1Char('_')).remove(QLatin1Char('/')).trimmed().isEmpty();
    // Order matters: blank clears the remembered value, a valid date replaces it, and only an
    // invalid text falls back to it.
    if (blank)
        lastGood_.reset();
    else if (const auto d = date())
        lastGood_ = d;
    else if (lastGood_)
        setText(db::formatDate(*lastGood_));
    else
        clear();
    QLineEdit::focusOutEvent(event);
}

} // namespace novra::forms
