/*
 * Sets up the module's plain window. The ToolbarStrip is built into the form layout in the
 * initializer list, and its panels are copied to public members. The window then gets a single
 * border, dialog-style title-bar buttons, an 8-point MS Sans Serif font and white text.
 */
#include "F_Global_Form5.h"

#include <QFrame>

namespace novra::forms {

namespace {
// Sets both WindowText and Text, so labels and editable controls pick up the colour.
void setTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}
} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget *parent)
    : FormBase(parent), toolbar_(this, formLayout(), true)
{
    Panel_ToolBar = toolbar_.Panel_ToolBar;
    Panel_TopToolBar = toolbar_.Panel_TopToolBar;
    ToolBar1 = toolbar_.ToolBar1;
    Panel_Separator_1 = toolbar_.Panel_Separator_1;
    Bevel_Panel = toolbar_.Bevel_Panel;

    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setBorder(Border::Single);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    setFont(f);
    setTextColour(this, Qt::white);
}

} // namespace novra::forms
