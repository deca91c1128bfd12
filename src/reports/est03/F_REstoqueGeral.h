#pragma once
// EST03: physical stock of finished product. The form carries the report
// base (toolbar, run guard, translations); its filter panel, statements and
// layouts are added here as they are built.
#include "forms/F_Print_Form5.h"

namespace novra::est03 {

class TF_REstoqueGeral : public forms::TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_REstoqueGeral(QWidget *parent = nullptr);
};

extern TF_REstoqueGeral *F_REstoqueGeral;

} // namespace novra::est03
