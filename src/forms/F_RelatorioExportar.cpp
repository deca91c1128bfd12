/*
 * Builds the export dialog on the consult-form base. The search button becomes Salvar and the
 * detail, print and chart buttons are hidden. A format combo, a path field and a folder button are
 * laid out under the toolbar. FormCreate creates a hidden TF_Print_Form5, which FormDestroy
 * releases from the destructor. The caller fills Q_Registro or ppRelatorio before the user saves;
 * B_LocalizaClick checks the path and hands the query to exportar_excel2 or the report to
 * exportar_pdf on the hidden form.
 */
#include "F_RelatorioExportar.h"
#include "F_Print_Form5.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/MessageBoxes.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <stdexcept>

namespace novra::forms {

namespace {

// Design positions are in the form's client area; the controls live under
// the toolbar strip.
constexpr int kToolbarHeight = 37;

QRect below(int x, int y, int w, int h)
{
    // Design y is measured from the top of the form, but the parent starts below the toolbar
    // strip, so the toolbar height is subtracted: the combo designed at y 74 lands at y 37 of the
    // client area.
    return {x, y - kToolbarHeight, w, h};
}

QLabel *rightAlignedLabel(const QString &name, const QString &text, int right, int y, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->adjustSize();
    // adjustSize has already shrunk the label to its text, so the right alignment acts only within
    // that width; the coordinate passed as right becomes the label's left edge.
    label->setGeometry(below(right, y, label->width(), label->height()));
    return label;
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget *parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(489, 168);

    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    // "&Sair" and "&Salvar" share Alt+S; here it saves, and Esc leaves.
    B_Sair->setShortcut(QKeySequence());
    // These consult-base buttons have no meaning in an export dialog.
    for (ToolbarButton *b : {b_detalhe, b_imprime, b_grafico})
        b->hide();

    QWidget *area = clientArea();
    Label1 = rightAlignedLabel(QStringLiteral("Label1"), QStringLiteral("Formato"), 24, 78, area);
    cxComboFormaExportar = new QComboBox(area);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setGeometry(below(75, 74, 219, 21));
    Label11 = rightAlignedLabel(QStringLiteral("Label11"), QStringLiteral("Caminho"), 23, 108, area);
    caminho = new QLineEdit(area);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setGeometry(below(75, 104, 331, 21));
    b_arquivo = new QToolButton(area);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setFocusPolicy(Qt::NoFocus);
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setGeometry(below(412, 103, 20, 22));
    ui::connectGuarded(b_arquivo, &QToolButton::clicked, this, [this] { b_arquivoClick(b_arquivo); });
    Label1->setBuddy(cxComboFormaExportar);
    Label11->setBuddy(caminho);
    setTabOrder(cxComboFormaExportar, caminho);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    // A file name typed without an extension gets .xlsx from the dialog; the PDF branch appends
    // .pdf to whatever the path field holds.
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
    // The export asks itself when it must (PDF); Excel overwrites.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);

    // Called after every control exists; inside this constructor the call resolves to this class's
    // override, so the hidden print form is created here.
    FormCreate();
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    // FormDestroy runs through the same event guard the base uses for FormShow and key handling.
    ui::runGuarded(this, [this] { FormDestroy(); });
}

void TF_RelatorioExportar::FormCreate()
{
    TF_Consult_Form5::FormCreate();
    // Created without a parent and never shown; the unique_ptr owns it until FormDestroy resets
    // it.
    F_Print_Form5 = std::make_unique<TF_Print_Form5>();
}

void TF_RelatorioExportar::FormDestroy()
{
    TF_Consult_Form5::FormDestroy();
    // The base is released first, then the hidden form.
    F_Print_Form5.reset();
}

void TF_RelatorioExportar::FormShow()
{
    TF_Consult_Form5::FormShow();
    // Every showing resets the format to Excel, whatever was chosen last time.
    cxComboFormaExportar->setCurrentIndex(cxComboFormaExportar->findText(QStringLiteral("Excel")));
}

void TF_RelatorioExportar::b_arquivoClick(QObject *)
{
    // A cancelled dialog leaves the path field as it was.
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        caminho->setText(SaveDialog1->selectedFiles().constFirst());
}

void TF_RelatorioExportar::B_LocalizaClick(QObject *Sender)
{
    TF_Consult_Form5::B_LocalizaClick(Sender);
    // With an empty path nothing is exported; the user is told and the focus goes back to the
    // field.
    if (caminho->text().isEmpty()) {
        ui::showInformation(this, QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    // The choice is made by the combo's text; a text other than PDF or Excel exports nothing.
    if (cxComboFormaExportar->currentText() == QLatin1String("PDF")) {
        // With no report or query handed over, the click handler throws to its caller instead of
        // exporting.
        if (!ppRelatorio)
            throw std::runtime_error("Não há relatório para exportar.");
        F_Print_Form5->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    } else if (cxComboFormaExportar->currentText() == QLatin1String("Excel")) {
        if (!Q_Registro)
            throw std::runtime_error("Não há consulta para exportar.");
        // The path goes to the workbook export unchanged.
        F_Print_Form5->exportar_excel2(*Q_Registro, caminho->text());
    }
}

} // namespace novra::forms
