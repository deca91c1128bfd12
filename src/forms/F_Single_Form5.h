#pragma once
// Sizeable window with a close button, Esc to close (through PopupMenu3's
// Sair1 item) and the Enter rule.
#include "F_Global_Form5.h"
#include "base/ToolbarButton.h"

class QAction;
class QMenu;

namespace novra::forms {

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    ToolbarButton *B_Sair;
    QMenu *PopupMenu3;
    QAction *Sair1;

    // Lets pending window messages run; derived forms call it first.
    virtual void FormCreate();
    // Nothing to release in the base; derived forms call it first.
    virtual void FormDestroy();
    void FormKeyPress(QObject *Sender, int &Key) override;
    virtual void B_SairClick(QObject *Sender);
    // Clicks B_Sair, so Esc closes the window through the button's handler.
    virtual void Sair1Click(QObject *Sender);
};

} // namespace novra::forms
