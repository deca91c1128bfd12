#pragma once
// PrintDialog1 of the module's forms: the printer dialog (printer, copies,
// page range) over a printer the form keeps, so later runs use the choice.
// The dialog is built only when first needed. Tests replace the modal run
// through setRunner() so that no real dialog opens.
#include <QPointer>
#include <functional>
#include <memory>

class QPrinter;
class QPrintDialog;
class QWidget;

namespace novra::forms {

class PrintSetupDialog {
public:
    explicit PrintSetupDialog(QWidget *owner);
    ~PrintSetupDialog();

    QPrinter &printer();
    QPrintDialog &dialog();   // objectName "PrintDialog1"

    // Runs the dialog modally; true when the user confirmed.
    bool execute();

    using Runner = std::function<int(QPrintDialog &)>;
    static void setRunner(Runner runner);   // empty: QPrintDialog::exec

private:
    QWidget *owner_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<QPrintDialog> dialog_;   // child of owner_
};

} // namespace novra::forms
