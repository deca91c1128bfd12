#pragma once
// The module's report preview window: the pages of a report in a page viewer,
// with page navigation, zoom, printing, a status line and keyboard scrolling.
// Runs modally from Execute; the caller owns and releases both the report and
// the window.
//
//   TF_Preview preview;
//   preview.Execute(report);   // returns when the user closes the window
#include <QDialog>

#include <exception>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPrinter;
class QToolButton;

namespace novra::report {
class Report;
class ScreenDevice;
struct RowLink;
}

namespace novra::forms {

class FindBar;
class PageViewer;
class TNumEdit;

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);
    ~TF_Preview() override;

    // Attaches the report to the viewer and shows the window modally; the
    // report is generated when the page box first takes the focus. Closing
    // the window stops a generation still running.
    int Execute(report::Report &Report);

    // The report has been generated into the viewer during this showing.
    bool Executed = false;

    // Bytes of laid-out pages held in memory before they move to a file.
    qint64 pageMemoryLimit = 32LL << 20;

    // Called with the printer once it is set up from the report, before any
    // print dialog: lets a caller redirect the output (e.g. to a PDF file).
    std::function<void(QPrinter &)> preparePrinter;

    report::ScreenDevice *screenDevice() const { return device_.get(); }

    // Opens a printed row (its link's keys) in a preview of its own, with
    // this preview as its parent. Set before Execute, it makes the report's
    // rows links: double-click, Enter on the row chosen with the arrow keys,
    // or "Etiquetas desta linha" in the menu. Closing this preview closes
    // the previews opened from it.
    std::function<void(const report::RowLink &, TF_Preview &)> drillRow;

    // Exports the report shown (e.g. through the export dialog). Set before
    // Execute, it adds the "E&xportar" button and an "Exportar" item to the
    // menu; the hook runs once every page is on screen, since exporting may
    // generate the same report again over the same pipelines.
    std::function<void(TF_Preview &)> exportar;

    // Components, named as their objectName.
    QFrame *ToolBar1 = nullptr;
    QToolButton *B_Sair = nullptr;
    QToolButton *B_Imprime = nullptr;
    QFrame *ToolButton7 = nullptr;
    QFrame *Panel4 = nullptr;
    QFrame *Panel2 = nullptr;
    QLabel *Label2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    TNumEdit *NumEdit1 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;
    PageViewer *ppViewer1 = nullptr;
    QToolButton *B_Localiza = nullptr;   // opens the find bar
    QToolButton *B_Exportar = nullptr;   // made by Execute when there is an export hook
    FindBar *Pnl_Localiza = nullptr;      // between the pages and the status strip
    QFrame *Panel1 = nullptr;
    QLabel *L_Status = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Irparapgina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *N3 = nullptr;
    QAction *Sair1 = nullptr;
    QAction *Localizar1 = nullptr;       // Ctrl+F; in the window, not in the menu
    QAction *EtiquetasDestaLinha1 = nullptr;   // in the menu when rows are links
    QAction *Exportar1 = nullptr;              // in the menu with B_Exportar

    // Event handlers.
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void AdrockComboBox1Change();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();
    void B_LocalizaClick();
    void EtiquetasDestaLinha1Click();
    void B_ExportarClick();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int result) override;

private:
    void buildToolBar();
    void buildPopupMenu();
    void addExport();
    void wireEvents();
    void scrollSteps(Qt::Orientation orientation, int steps);
    void openLink(int page, int index);
    void openChosenLink();

    report::Report *report_ = nullptr;
    std::unique_ptr<report::ScreenDevice> device_;
    bool busy_ = false;   // printing or exporting
};

} // namespace novra::forms
