#pragma once
// Plain window of the module with the white toolbar strip.
#include "base/FormBase.h"
#include "base/ToolbarStrip.h"

namespace novra::forms {

class TF_Global_Form5 : public FormBase {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    QWidget *Panel_ToolBar;
    QWidget *Panel_TopToolBar;
    QWidget *ToolBar1;
    QWidget *Panel_Separator_1;
    QFrame *Bevel_Panel;

protected:
    ToolbarStrip toolbar_;
};

} // namespace novra::forms
