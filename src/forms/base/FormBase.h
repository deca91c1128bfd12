#pragma once
// The module's form class: a QDialog that can be shown modally (exec) or
// modelessly, centred on the screen at its first showing, with an optional
// key preview (the form sees every key before the focused control) and no
// built-in Esc/Enter behaviour of its own.
#include <QDialog>

class QVBoxLayout;

namespace novra::forms {

class FormBase : public QDialog {
    Q_OBJECT
public:
    enum class Border { Single, Sizeable };

    explicit FormBase(QWidget *parent = nullptr);
    ~FormBase() override;

    bool keyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }

    // Single: the size the form has when first shown is kept.
    Border border() const { return border_; }
    void setBorder(Border border) { border_ = border; }

    // The area under the toolbar strip where derived forms put their controls.
    QWidget *clientArea() const { return clientArea_; }

    // Key preview handler: every key pressed in a control of this form
    // arrives here first (Key is a Qt::Key). Setting Key to 0 swallows it.
    virtual void FormKeyPress(QObject *Sender, int &Key);

    // Runs each time the form is shown (inside the event guard).
    virtual void FormShow();

protected:
    // The Enter rule of the module's forms: in a grid, select the next
    // column (the key goes on to the grid); in a multi-line text box, leave
    // the key; elsewhere swallow it and move to the next control.
    void enterRule(int &Key);

    QVBoxLayout *formLayout() const { return formLayout_; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *formLayout_;
    QWidget *clientArea_;
    bool keyPreview_ = false;
    bool shownOnce_ = false;
    Border border_ = Border::Sizeable;
};

} // namespace novra::forms
