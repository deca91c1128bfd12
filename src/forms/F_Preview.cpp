/*
 * Implements the report preview window: a tool bar with exit, print, paging and zoom controls, a
 * PageViewer showing the pages of a ScreenDevice, a find bar and a status line. Execute creates
 * the device for the given report and attaches it to the viewer and the find bar. It adds the
 * drill-down item when drillRow is set and the export button when exportar is set, then maximises
 * the window and runs it modally. Pages start generating when the page box first gets the focus.
 * Printing and exporting first complete all pages under a progress dialog, and busy_ keeps these
 * jobs from overlapping.
 */
#include "forms/F_Preview.h"

#include "forms/NumEdit.h"
#include "forms/preview/FindBar.h"
#include "forms/preview/JobProgress.h"
#include "forms/preview/PageViewer.h"
#include "forms/preview/PreviewIcons.h"
#include "platform/report/PageModel.h"
#include "platform/report/PrinterDevice.h"
#include "platform/report/Report.h"
#include "platform/report/ScreenDevice.h"
#include "platform/ui/EventGuard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <climits>
#include <cmath>

namespace novra::forms {

using novra::ui::connectGuarded;
using novra::ui::runGuarded;

namespace {

const QColor kNavy(0, 0, 128);

// The zoom list, in the order its items are compared.
struct ZoomItem {
    const char *text;
    PageViewer::ZoomSetting setting;
    int percent;
};
// AdrockComboBox1Change matches entries by text, so each text must be unique; "Tamanho Normal" and
// "100%" both select 100 percent.
const std::array<ZoomItem, 9> kZoomItems = {{
    {"Largura da Página", PageViewer::ZoomSetting::PageWidth, 100},
    {"Página Inteira", PageViewer::ZoomSetting::WholePage, 100},
    {"Tamanho Normal", PageViewer::ZoomSetting::Percentage, 100},
    {"10%", PageViewer::ZoomSetting::Percentage, 10},
    {"25%", PageViewer::ZoomSetting::Percentage, 25},
    {"50%", PageViewer::ZoomSetting::Percentage, 50},
    {"75%", PageViewer::ZoomSetting::Percentage, 75},
    {"100%", PageViewer::ZoomSetting::Percentage, 100},
    {"150%", PageViewer::ZoomSetting::Percentage, 150},
}};

QFont formFont(int points, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// A 65x50 tool button with a 24-pixel icon above its bold navy caption. It never takes the focus,
// so the keys stay with the page box after a click.
QToolButton *bigButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint,
                       const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(65, 50);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(formFont(8, true));
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, kNavy);
    b->setPalette(pal);
    return b;
}

QToolButton *speedButton(QWidget *parent, const QString &name, const QString &hint, const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setFixedSize(25, 25);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Returns a sunken frame whose vertical layout already holds a centred navy title, handed back
// through title. Callers add their controls to that layout afterwards.
QFrame *sunkenGroup(QWidget *parent, const QString &name, QLabel *&title, const QString &titleName,
                    const QString &caption)
{
    auto *group = new QFrame(parent);
    group->setObjectName(name);
    group->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(4, 1, 4, 2);
    column->setSpacing(0);
    title = new QLabel(caption, group);
    title->setObjectName(titleName);
    title->setAlignment(Qt::AlignHCenter);
    title->setFont(formFont(8, false));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, kNavy);
    title->setPalette(pal);
    column->addWidget(title);
    return group;
}

} // namespace

TF_Preview::TF_Preview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setFont(formFont(8, false));
    setSizeGripEnabled(false);
    resize(1024, 720); // the size it returns to from maximised

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    buildToolBar();
    root->addWidget(ToolBar1);

    ppViewer1 = new PageViewer(this);
    root->addWidget(ppViewer1, 1);

    Pnl_Localiza = new FindBar(ppViewer1, this);
    root->addWidget(Pnl_Localiza);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    Panel1->setFrameStyle(QFrame::NoFrame);
    auto *statusRow = new QHBoxLayout(Panel1);
    statusRow->setContentsMargins(6, 0, 6, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(formFont(8, true));
    statusRow->addWidget(L_Status, 1);
    root->addWidget(Panel1);

    // The menu's actions must exist before wireEvents connects to them.
    buildPopupMenu();
    wireEvents();
}

TF_Preview::~TF_Preview()
{
    // A generation still running is cancelled before the device is destroyed with the other
    // members.
    if (device_)
        device_->cancel();
    // The viewer must not outlive its device's signals in a half-destroyed state.
    ppViewer1->setDevice(nullptr);
    Pnl_Localiza->setDevice(nullptr);
}

void TF_Preview::buildToolBar()
{
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setAutoFillBackground(true);
    // The bottom edge of the tool bar.
    ToolBar1->setStyleSheet(QStringLiteral("QFrame#ToolBar1 { border-bottom: 1px solid palette(dark); }"));
    auto *row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(0, 2, 4, 3);
    row->setSpacing(0);

    B_Sair = bigButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                       icons::exitIcon());
    B_Imprime = bigButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), icons::printIcon());
    // An 8-pixel sunken vertical line separating the print button from the paging and zoom groups.
    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    ToolButton7->setFixedWidth(8);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *groups = new QHBoxLayout(Panel4);
    groups->setContentsMargins(2, 0, 0, 0);
    groups->setSpacing(4);

    Panel2 = sunkenGroup(Panel4, QStringLiteral("Panel2"), Label2, QStringLiteral("Label2"), QStringLiteral("Paginação"));
    auto *pager = new QHBoxLayout;
    pager->setSpacing(1);
    SpeedButton3 = speedButton(Panel2, QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                               icons::firstPageIcon());
    SpeedButton4 = speedButton(Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                               icons::priorPageIcon());
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setFont(formFont(10, true));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setFixedSize(64, 23);
    // Starts at page 1; afterwards ppViewer1PageChange keeps the box in step with the viewer.
    NumEdit1->setValue(1);
    SpeedButton5 = speedButton(Panel2, QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                               icons::nextPageIcon());
    SpeedButton6 = speedButton(Panel2, QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                               icons::lastPageIcon());
    pager->addWidget(SpeedButton3);
    pager->addWidget(SpeedButton4);
    pager->addWidget(NumEdit1);
    pager->addWidget(SpeedButton5);
    pager->addWidget(SpeedButton6);
    // The cast holds because sunkenGroup always gives the frame a QVBoxLayout.
    static_cast<QVBoxLayout *>(Panel2->layout())->addLayout(pager);

    Panel3 = sunkenGroup(Panel4, QStringLiteral("Panel3"), Label3, QStringLiteral("Label3"), QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setEditable(false); // a list to pick from, not to type into
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setFocusPolicy(Qt::StrongFocus);
    for (const auto &item : kZoomItems)
        AdrockComboBox1->addItem(QString::fromUtf8(item.text));
    AdrockComboBox1->setMinimumWidth(140);
    AdrockComboBox1->setFixedHeight(23);
    static_cast<QVBoxLayout *>(Panel3->layout())->addWidget(AdrockComboBox1);

    groups->addWidget(Panel2);
    groups->addWidget(Panel3);

    B_Localiza = bigButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("Localizar"),
                           QStringLiteral("Localizar um texto no relatório (Ctrl+F)"), icons::findIcon());

    row->addWidget(B_Sair);
    row->addWidget(B_Imprime);
    row->addSpacing(2);
    row->addWidget(ToolButton7);
    row->addWidget(Panel4);
    row->addSpacing(4);
    row->addWidget(B_Localiza);
    row->addStretch(1);

    // The page box is the first control that takes the focus.
    setTabOrder(NumEdit1, AdrockComboBox1);
}

void TF_Preview::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const QString &name, const QString &caption, const QKeySequence &shortcut) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a); // shortcuts work anywhere in the window, menu open or not
        PopupMenu1->addAction(a);
        return a;
    };
    auto separator = [this](const QString &name) {
        QAction *a = PopupMenu1->addSeparator();
        a->setObjectName(name);
        return a;
    };
    // N1 marks where addExport later inserts Exportar1, and Imprime1 marks where Execute inserts
    // the drill-down item.
    Imprime1 = item(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = separator(QStringLiteral("N1"));
    Irparapgina1 = item(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                        QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = item(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    N3 = separator(QStringLiteral("N3"));
    Sair1 = item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));

    EtiquetasDestaLinha1 = new QAction(QStringLiteral("Etiquetas desta linha"), this);
    EtiquetasDestaLinha1->setObjectName(QStringLiteral("EtiquetasDestaLinha1"));   // in the menu once rows are links

    // Added to the window only for its Ctrl+F shortcut; it is not put in the menu here.
    Localizar1 = new QAction(QStringLiteral("Localizar"), this);
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    Localizar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Localizar1);
}

// Without an export hook the window has neither the button nor the item.
void TF_Preview::addExport()
{
    // Guard so that repeated Execute calls with an export hook add the button and the menu item
    // only once.
    if (B_Exportar)
        return;
    B_Exportar = bigButton(ToolBar1, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"), QStringLiteral("Exportar"),
                           icons::exportIcon());
    // Inserted right after B_Imprime in the tool bar row: with B_Sair at 0 and B_Imprime at 1,
    // B_Exportar goes to index 2.
    static_cast<QHBoxLayout *>(ToolBar1->layout())->insertWidget(ToolBar1->layout()->indexOf(B_Imprime) + 1, B_Exportar);
    Exportar1 = new QAction(QStringLiteral("Exportar"), this);
    Exportar1->setObjectName(QStringLiteral("Exportar1"));
    // Inserting before N1 places Exportar directly under Imprime in the menu.
    PopupMenu1->insertAction(N1, Exportar1);
    connectGuarded(B_Exportar, &QToolButton::clicked, this, [this] { B_ExportarClick(); });
    connectGuarded(Exportar1, &QAction::triggered, this, [this] { B_ExportarClick(); });
}

void TF_Preview::wireEvents()
{
    connectGuarded(NumEdit1, &TNumEdit::entered, this, [this] { NumEdit1Enter(); });
    connectGuarded(NumEdit1, &TNumEdit::exited, this, [this] { NumEdit1Exit(); });
    // OnKeyDown is a plain callback rather than a signal, so it gets the key by reference;
    // NumEdit1KeyDown guards its own body.
    NumEdit1->OnKeyDown = [this](int &key, Qt::KeyboardModifiers mods) { NumEdit1KeyDown(key, mods); };
    connectGuarded(ppViewer1, &PageViewer::pageChanged, this, [this] { ppViewer1PageChange(); });
    connectGuarded(ppViewer1, &PageViewer::statusChanged, this, [this] { ppViewer1StatusChange(); });
    connectGuarded(AdrockComboBox1, &QComboBox::currentIndexChanged, this, [this] { AdrockComboBox1Change(); });
    connectGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connectGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connectGuarded(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connectGuarded(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connectGuarded(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(); });
    connectGuarded(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });
    connectGuarded(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(); });
    connectGuarded(Irparapgina1, &QAction::triggered, this, [this] { Irparapgina1Click(); });
    connectGuarded(Zoom1, &QAction::triggered, this, [this] { Zoom1Click(); });
    connectGuarded(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
    connectGuarded(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(); });
    connectGuarded(Localizar1, &QAction::triggered, this, [this] { B_LocalizaClick(); });
    connectGuarded(EtiquetasDestaLinha1, &QAction::triggered, this, [this] { EtiquetasDestaLinha1Click(); });
    // A click on a row link opens it with the page and link index that the viewer reports.
    connectGuarded(ppViewer1, &PageViewer::linkActivated, this, [this](int page, int index) { openLink(page, index); });
    // Closing the find bar gives the keys back to the page box.
    connectGuarded(Pnl_Localiza, &FindBar::closed, this, [this] { NumEdit1->setFocus(Qt::OtherFocusReason); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connectGuarded(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The row under the pointer was chosen by the right button's press.
        EtiquetasDestaLinha1->setEnabled(ppViewer1->chosenLink() >= 0);
        PopupMenu1->popup(mapToGlobal(pos));
    });
}

int TF_Preview::Execute(report::Report &Report)
{
    // A failure while setting up reaches the caller; everything that runs
    // inside the modal loop is guarded.
    report_ = &Report;
    // The device for this run is kept in device_, which the viewer and the find bar point to until
    // they are detached in the destructor.
    device_ = std::make_unique<report::ScreenDevice>(Report, nullptr, pageMemoryLimit);
    // Errors of band events while generating go to the module's handler;
    // the pages made so far stay on screen.
    device_->errorHandler = [this](std::exception_ptr error) {
        // The stored exception is rethrown inside runGuarded, so it reaches the module's handler
        // like an error from any guarded event.
        runGuarded(this, [&] { std::rethrow_exception(error); });
    };
    ppViewer1->setDevice(device_.get());
    // Links are clickable only with a drillRow callback; the contains test keeps a second Execute
    // from inserting the menu item twice.
    ppViewer1->setLinksEnabled(bool(drillRow));
    if (drillRow && !PopupMenu1->actions().contains(EtiquetasDestaLinha1))
        PopupMenu1->insertAction(Imprime1, EtiquetasDestaLinha1);
    if (exportar)
        addExport();
    Pnl_Localiza->setDevice(device_.get());
    setWindowState(windowState() | Qt::WindowMaximized);
    // exec returns the dialog result; no pages exist until the page box first takes the focus and
    // NumEdit1Enter starts the device.
    return exec();
}

void TF_Preview::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only non-spontaneous show events, those from show or exec, run FormShow; a show sent by the
    // window system, such as a restore from minimised, does not.
    if (!e->spontaneous())
        runGuarded(this, [this] { FormShow(); });
}

void TF_Preview::done(int result)
{
    // Closing stops a generation still running, and closes the previews
    // opened from this one.
    if (device_ && device_->running())
        device_->cancel();
    // Only visible previews that are direct children are rejected; each one's done closes its own
    // children in turn.
    for (TF_Preview *opened : findChildren<TF_Preview *>(Qt::FindDirectChildrenOnly))
        if (opened->isVisible())
            opened->reject();
    QDialog::done(result);
}

void TF_Preview::FormShow()
{
    // Cleared on every show, so the next focus of the page box starts the device again.
    Executed = false;
    {
        // The viewer already fits the page width; only the list follows.
        const QSignalBlocker quiet(AdrockComboBox1);
        // Index 0 is "Largura da Página"; the signal blocker keeps AdrockComboBox1Change from
        // running and moving the focus.
        AdrockComboBox1->setCurrentIndex(0);
    }
    NumEdit1->setFocus(Qt::ActiveWindowFocusReason);
}

void TF_Preview::NumEdit1Enter()
{
    // Starts generation only on the first focus after a show (FormShow sets that focus); Executed
    // stops later focus changes from restarting it.
    if (!Executed && device_)
        device_->start();
    Executed = true;
}

void TF_Preview::NumEdit1Exit()
{
    // With 0 decimals the value is whole; clamp what cannot be a page number.
    const double v = std::round(NumEdit1->Value());
    // Clamping keeps the conversion to int in range: 3e10 becomes INT_MAX and -3e10 becomes
    // INT_MIN before gotoPage sees it.
    const int page = v >= double(INT_MAX) ? INT_MAX : v <= double(INT_MIN) ? INT_MIN : int(v);
    ppViewer1->gotoPage(page);
}

void TF_Preview::scrollSteps(Qt::Orientation orientation, int steps)
{
    QScrollBar *bar = orientation == Qt::Vertical ? ppViewer1->verticalScrollBar() : ppViewer1->horizontalScrollBar();
    // steps counts single steps of the scroll bar, so PageDown's 10 moves ten line steps; setValue
    // clamps the result to the bar's range.
    bar->setValue(bar->value() + steps * bar->singleStep());
}

void TF_Preview::NumEdit1KeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    // The keypad modifier is ignored so Ctrl+Home on the number pad still counts, while Ctrl
    // combined with Shift or Alt does not.
    const bool ctrlAlone = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    runGuarded(this, [&] {
        switch (Key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A page number typed in the box goes there; else the chosen row opens.
            if (drillRow && ppViewer1->chosenLink() >= 0 && std::lround(NumEdit1->Value()) == ppViewer1->absolutePageNo())
                openChosenLink();
            else
                NumEdit1Exit();
            break;
        case Qt::Key_PageDown:
            // At the bottom of a page, PageDown turns to the next page and shows its top;
            // otherwise it scrolls ten steps. PageUp mirrors this.
            if (ppViewer1->atBottom()) {
                ppViewer1->nextPage();
                ppViewer1->scrollToTop();
            } else {
                scrollSteps(Qt::Vertical, 10);
            }
            break;
        case Qt::Key_PageUp:
            if (ppViewer1->atTop()) {
                ppViewer1->priorPage();
                ppViewer1->scrollToBottom();
            } else {
                scrollSteps(Qt::Vertical, -10);
            }
            break;
        case Qt::Key_Home:
            if (ctrlAlone)
                ppViewer1->firstPage();
            else
                ppViewer1->scrollToTop();
            break;
        case Qt::Key_End:
            if (ctrlAlone)
                ppViewer1->lastPage();
            else
                ppViewer1->scrollToBottom();
            break;
        case Qt::Key_Up:
            // With drill-down rows, the arrows move the chosen row; when moveChosenLink returns
            // false, they scroll one step instead.
            if (!drillRow || !ppViewer1->moveChosenLink(-1))
                scrollSteps(Qt::Vertical, -1);
            break;
        case Qt::Key_Down:
            if (!drillRow || !ppViewer1->moveChosenLink(1))
                scrollSteps(Qt::Vertical, 1);
            break;
        case Qt::Key_Left:
            scrollSteps(Qt::Horizontal, -1);
            break;
        case Qt::Key_Right:
            scrollSteps(Qt::Horizontal, 1);
            break;
        default:
            break;
        }
    });
}

void TF_Preview::ppViewer1PageChange()
{
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange()
{
    L_Status->setText(ppViewer1->status());
}

void TF_Preview::AdrockComboBox1Change()
{
    const QString text = AdrockComboBox1->currentText();
    // Entries are matched by text; a text missing from kZoomItems changes nothing, but the focus
    // still returns to the page box.
    for (const auto &item : kZoomItems) {
        if (text != QString::fromUtf8(item.text))
            continue;
        if (item.setting == PageViewer::ZoomSetting::Percentage)
            ppViewer1->setZoomPercentage(item.percent);
        else
            ppViewer1->setZoomSetting(item.setting);
        break;
    }
    // The focus goes back to the page box so its key handling works again right after a zoom is
    // picked.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::SpeedButton3Click() { ppViewer1->firstPage(); }
void TF_Preview::SpeedButton4Click() { ppViewer1->priorPage(); }
void TF_Preview::SpeedButton5Click() { ppViewer1->nextPage(); }
void TF_Preview::SpeedButton6Click() { ppViewer1->lastPage(); }

void TF_Preview::B_ImprimeClick()
{
    // busy_ refuses a second print or export while one runs; the QScopedValueRollback below resets
    // it on every return path.
    if (!report_ || !device_ || busy_)
        return;
    QPrinter printer(QPrinter::HighResolution);
    report::PrinterDevice::setup(*report_, printer);
    if (preparePrinter)
        preparePrinter(printer);
    // The print dialog appears only when the report's printer setup asks for it; cancelling it
    // returns before any page is completed.
    if (report_->printerSetup.showPrintDialog && !report::PrinterDevice::askUser(*report_, printer, this))
        return;

    const QScopedValueRollback busy(busy_, true);
    JobProgress progress(this, QStringLiteral("ProgressoImpressao"), QStringLiteral("Imprimindo..."));
    // The pages on screen are the ones printed.
    if (!progress.completePages(*device_))
        return;
    // The callback gets the pages done and the total, and its result from keepGoing decides
    // whether printing continues.
    report::PrinterDevice::print(device_->pages(), printer,
                                 [&](int done, int total) { return progress.keepGoing(done, total); });
}

void TF_Preview::B_ExportarClick()
{
    if (!exportar || !device_ || busy_)
        return;
    const QScopedValueRollback busy(busy_, true);
    {
        // The progress object lives only in this inner block, so its dialog is gone before
        // exportar runs.
        JobProgress progress(this, QStringLiteral("ProgressoExportacao"), QStringLiteral("Exportando..."));
        if (!progress.completePages(*device_))
            return;
    }
    exportar(*this);
}

void TF_Preview::B_SairClick()
{
    // close ends in done, which cancels a running generation and closes child previews.
    close();
}

// Menu items reuse the button's click, so they run the button's guarded connection.
void TF_Preview::Imprime1Click() { B_Imprime->click(); }
void TF_Preview::Irparapgina1Click() { NumEdit1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Zoom1Click() { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); }
void TF_Preview::Sair1Click() { B_Sair->click(); }
void TF_Preview::B_LocalizaClick() { Pnl_Localiza->openBar(); }
void TF_Preview::EtiquetasDestaLinha1Click() { openChosenLink(); }

void TF_Preview::openChosenLink()
{
    if (ppViewer1->chosenLink() >= 0)
        openLink(ppViewer1->absolutePageNo(), ppViewer1->chosenLink());
}

void TF_Preview::openLink(int page, int index)
{
    // page is 1-based. Page 0, a negative page or one beyond pageCount is ignored, as is an index
    // outside that page's links.
    if (!drillRow || !device_ || page < 1 || page > device_->pageCount())
        return;
    const std::vector<report::RowLink> &links = device_->page(page - 1).links;
    if (index < 0 || index >= int(links.size()))
        return;
    const report::RowLink link = links[size_t(index)];   // the page's copy goes with the next read
    drillRow(link, *this);
}

} // namespace novra::forms
