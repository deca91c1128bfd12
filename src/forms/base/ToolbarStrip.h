#pragma once
// The white toolbar strip at the top of the module's forms: Panel_ToolBar
// (37 high) holding Panel_TopToolBar (a 5-pixel strip), ToolBar1 (the
// buttons, 30 high) and Bevel_Panel (the bottom line).
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;
class QFrame;

namespace novra::forms {

class ToolbarStrip {
public:
    // Builds the strip as the first child of form's layout. withSeparator
    // adds Panel_Separator_1 as the first item of the tool bar.
    ToolbarStrip(QWidget *form, QVBoxLayout *formLayout, bool withSeparator);

    QWidget *Panel_ToolBar;
    QWidget *Panel_TopToolBar;
    QWidget *ToolBar1;
    QWidget *Panel_Separator_1 = nullptr;
    QFrame *Bevel_Panel;

    // Appends a button or a divider to the tool bar.
    void add(QWidget *item);
    // A vertical divider, 8 wide.
    QFrame *addDivider(const QString &name);

private:
    QHBoxLayout *toolLayout_;
};

} // namespace novra::forms
