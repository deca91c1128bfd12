#pragma once
// Single-line edit box for one decimal number with a fixed count of decimals.
// While focused it shows the plain number for editing; otherwise it paints the
// value formatted, optionally with thousands separators.
#include <QLineEdit>

#include <functional>

namespace novra::forms {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    double Value() const;
    void setValue(double x);

    int Decimals() const { return FDecimals; }
    void setDecimals(int decimals); // 0..255

    double MinValue() const { return FMinValue; }
    void setMinValue(double v) { FMinValue = v; }
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double v) { FMaxValue = v; }

    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);

    // Sets Qt's alignment and keeps the whole text selected while focused.
    void setTextAlignment(Qt::Alignment alignment);

    // The workstation's number format, taken from the module's format settings at construction.
    QChar decimalSeparator() const { return FDecimalSeparator; }
    QChar thousandSeparator() const { return FThousandSeparator; }
    void setSeparators(QChar decimal, QChar thousand);

    // Called instead of the beep when the value leaves the active range on exit.
    std::function<void(TNumEdit *)> OnOutOfRange;
    // Runs before the box handles a key (virtual key level); may set key to 0 to swallow it.
    std::function<void(int &key, Qt::KeyboardModifiers modifiers)> OnKeyDown;

    // The value as text with exactly Decimals decimals and no thousands separators.
    QString plainText(double x) const;
    // The value as shown while not focused.
    QString formattedText(double x) const;
    // The value a text reads as: digits and the first decimal separator, negative
    // only when the text starts with "-".
    double valueOf(const QString &text) const;

    bool rangeActive() const { return FMinValue != 0.0 || FMaxValue != 0.0; }

signals:
    void entered();  // focus arrived (after the text was rewritten, before select-all)
    void exited();   // focus left with an acceptable value
    void beeped();   // a key or a value was refused

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void beep();
    void filterChar(QKeyEvent *e, QChar key);
    void passChar(QKeyEvent *original, QChar key);
    bool allSelected() const;
    bool fitsWidth(const QString &text) const;

    quint8 FDecimals = 2;
    double FMinValue = 0.0;
    double FMaxValue = 0.0;
    bool FShowSeparator = true;
    QChar FDecimalSeparator;
    QChar FThousandSeparator;
    bool FClickSelects = false;
};

} // namespace novra::forms
