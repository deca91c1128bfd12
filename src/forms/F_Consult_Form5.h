#pragma once
// Consult window: locate, details, print and chart buttons, and grids
// sorted by a click on a column title.
#include "F_Single_Form5.h"
#include "base/PrintSetupDialog.h"

class QFrame;

namespace novra::db {
class Query;
}

namespace novra::forms {

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget *parent = nullptr);

    QFrame *ToolButton_Divider;
    ToolbarButton *B_Localiza;
    ToolbarButton *b_detalhe;
    ToolbarButton *b_imprime;
    ToolbarButton *b_grafico;
    PrintSetupDialog PrintDialog1;

    // Takes the focus away from the current control so that its pending
    // edit is validated; derived forms call it first.
    virtual void B_LocalizaClick(QObject *Sender);

    // Title click on a grid column: reorders the consult query that feeds
    // the grid by that column's field and opens it again.
    void CliqueTitulo(db::Query &Query, const QString &FieldName);
};

} // namespace novra::forms
