/*
 * Keeps one printer and one print dialog per owner, both created on first use, so later runs start
 * from the last choice. execute() builds the dialog if needed and runs it through the shared
 * runner when one is set, else modally through exec.
 */
#include "PrintSetupDialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace novra::forms {

namespace {
PrintSetupDialog::Runner &runner()
{
    // A single function-local runner shared by every instance, so setRunner affects every later
    // execute call.
    static PrintSetupDialog::Runner r;
    return r;
}
} // namespace

PrintSetupDialog::PrintSetupDialog(QWidget *owner) : owner_(owner) {}

PrintSetupDialog::~PrintSetupDialog()
{
    // The dialog is a child of the owner and refers to our printer.
    delete dialog_.data();
}

void PrintSetupDialog::setRunner(Runner r) { runner() = std::move(r); }

QPrinter &PrintSetupDialog::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

QPrintDialog &PrintSetupDialog::dialog()
{
    // QPointer goes null if the owner has already deleted the dialog, and a new one is then built
    // over the same printer.
    if (!dialog_) {
        dialog_ = new QPrintDialog(&printer(), owner_);
        dialog_->setObjectName(QStringLiteral("PrintDialog1"));
        dialog_->setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return *dialog_;
}

bool PrintSetupDialog::execute()
{
    QPrintDialog &d = dialog();
    const Runner r = runner();
    return (r ? r(d) : d.exec()) == QDialog::Accepted;
}

} // namespace novra::forms
