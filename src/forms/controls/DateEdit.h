#pragma once
// A date edit that holds whole days and may be empty, typed as "dd/mm/yyyy".
// Its user property is the text, so callers that set controls by name can
// write "31/12/2026" or "" into it.
#include <QLineEdit>
#include <optional>

namespace novra::forms {

class DateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString dateText READ dateText WRITE setDateText USER true)
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // Day count (days since 1899-12-30) of the date shown, or none when empty.
    std::optional<double> date() const;
    void setDate(double days);          // the time of day is dropped
    void clearDate();
    bool isEmpty() const { return !date().has_value(); }

    QString dateText() const;           // "dd/mm/yyyy" or ""
    void setDateText(const QString &text);   // invalid text empties the edit

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::optional<double> lastGood_;
};

} // namespace novra::forms
