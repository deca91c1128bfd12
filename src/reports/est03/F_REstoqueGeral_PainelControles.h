#pragma once
// Small controls of the EST03 filter panel: a radio group with item values,
// a drop-down list that reports its close-up, the flat lookup button and
// the key hooks that give a field its KeyDown / KeyPress handlers.
#include <QComboBox>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace novra::est03 {

// Radio items in `columns` columns (all in one row when 0), each with a
// value, in a frame or bare. Changing the item, by the user or by
// setItemIndex, runs OnClick.
class RadioGroup : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex USER true)
public:
    RadioGroup(const QString &name, const QStringList &items, const QStringList &values, int columns,
               QWidget *parent);

    int itemIndex() const { return index_; }
    void setItemIndex(int index);
    QString value() const;     // value of the selected item, empty when none
    int count() const { return int(buttons_.size()); }
    QRadioButton *button(int index) const { return buttons_.at(size_t(index)); }

    std::function<void(QObject *)> OnClick;

private:
    void select(int index);

    std::vector<QRadioButton *> buttons_;
    QStringList values_;
    QButtonGroup *group_;
    int index_ = -1;
};

// A drop-down list (no typing) that signals when its list closes.
class DropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownList(QWidget *parent = nullptr);
    void hidePopup() override;
signals:
    void closedUp();
};

// The flat lookup button beside a coded field: a magnifier, no focus.
QToolButton *lookupButton(const QString &name, QWidget *parent);

// KeyDown and KeyPress handlers of one control, as the form designer wires
// them. KeyDown sees the Qt key; setting it to 0 swallows the key.
// KeyPress sees the typed character (Backspace as '\b', Enter as '\r');
// setting it to a null QChar discards it. Both run inside the event guard.
struct KeyHandlers {
    std::function<void(QObject *, int &)> keyDown;
    std::function<void(QObject *, QChar &)> keyPress;
};
void installKeyHandlers(QWidget *control, KeyHandlers handlers);

// Enter and exit of a control by the focus moving inside its window (not by
// another window taking or giving back the focus).
void installFocusHandlers(QWidget *control, std::function<void()> onEnter, std::function<void()> onExit);

// Removes the key and focus handlers of every control under root, so that
// none runs while the form that owns them is being destroyed.
void removeHandlers(QWidget *root);


} // namespace novra::est03
