#pragma once
// How the batch mode writes a report form's controls and reads back what
// the form made of a value: which controls are inputs, how each kind takes
// its value, and when the value the report runs with is no longer the one
// the job gave (rewritten, emptied, or in a field the form does not use).
#include <QPointer>
#include <QString>

class QWidget;

namespace novra::host {

// An input the job may set: an edit, a memo, a drop-down list, a check box
// or radio button, a radio group. Labels, buttons and panels are not.
bool isInput(const QWidget *control);

// Why the form would not use a value written into control now (hidden,
// disabled, read only); empty when it would.
QString unavailable(const QWidget *control);

// Writes a value into a control as typed: an edit's text (a date edit
// dd/mm/yyyy), a check box 1/0, a drop-down list item by text, value or
// index, a radio group item by index, memo lines separated by "\n".
bool setControl(QWidget *control, const QString &value, QString &error);

// The value a control holds, as it would be shown to a person: the text of
// an edit or of the chosen item, "1"/"0" for a check box, the item index of
// a radio group.
QString valueOf(const QWidget *control);

// The focus comes to the control as a person's click would bring it (the
// field that had it is not validated for this), in the active form.
void enterField(QWidget *control);
// The focus moves on with Tab to the next field in the form's tab order,
// running the control's exit handling.
void leaveWithTab(QWidget *control);

// One --set of a job and what the control held right after it was written.
struct GivenValue {
    QPointer<QWidget> control;
    QString name;
    QString given;     // as on the command line
    QString written;   // valueOf() once written, before the field was left
};

// What is wrong with the value the form now holds for a given value: empty
// when it is the value given (formatting aside: a date written in full, a
// code without its leading zeros), else a message naming the field, the
// value given and what the form made of it.
QString checkKept(const GivenValue &v);

} // namespace novra::host
