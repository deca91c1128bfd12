#pragma once
// Page viewer of the preview window: shows one page of a screen device at a
// zoom, on a grey desk with a margin around the page, and follows the device
// while it is still generating (the first page shows as soon as it exists).
#include <QAbstractScrollArea>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

#include "platform/report/ScreenDevice.h"

class QPainter;

namespace novra::forms {

class PageViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };
    static constexpr int kMargin = 30; // pixels of desk around the page

    explicit PageViewer(QWidget *parent = nullptr);
    ~PageViewer() override;

    void setDevice(report::ScreenDevice *device); // not owned
    report::ScreenDevice *device() const { return device_; }

    int absolutePageNo() const { return page_; }  // 1-based; 0 while there is no page
    int availablePages() const;                   // generated so far

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Pages not generated yet are shown when they arrive; beyond the end of
    // a finished report the last page is shown.
    void gotoPage(int page);

    ZoomSetting zoomSetting() const { return zoomSetting_; }
    int zoomPercentage() const { return zoomPercentage_; }
    void setZoomSetting(ZoomSetting setting);
    void setZoomPercentage(int percent); // also switches to ZoomSetting::Percentage

    double pixelsPerMm() const;   // the scale in use
    QRect pageRect() const;       // the page on the viewport, in viewport pixels
    QString status() const { return status_; }

    void scrollToTop();
    void scrollToBottom();
    bool atTop() const;
    bool atBottom() const;

    // Boxes (mm) marked over page `page` (1-based) whenever it is shown;
    // the one at `current` (-1: none) stands out. Found text, for instance.
    void setHighlights(int page, std::vector<QRectF> boxesMm, int current);
    void clearHighlights();
    int highlightedPage() const { return highlightPage_; }
    const std::vector<QRectF> &highlights() const { return highlights_; }
    int currentHighlight() const { return currentHighlight_; }
    // Scrolls the shown page so that a box (mm) on it is in view.
    void ensureVisible(const QRectF &boxMm);

    // Row links (report::RowLink): when on, the pointer shows a row under
    // it, a click chooses the row and a double-click opens it
    // (linkActivated). The chosen row is outlined; it belongs to the page
    // shown and is forgotten when another page is shown.
    void setLinksEnabled(bool on);
    bool linksEnabled() const { return linksEnabled_; }
    int linkAt(const QPoint &viewportPos) const;   // on the page shown; -1: none
    int chosenLink() const { return chosenLink_; }
    void chooseLink(int index);                    // -1 chooses none
    // Chooses the next (+1) or prior (-1) row, going on to the rows of the
    // next or prior page; false when there is none that way.
    bool moveChosenLink(int step);
    // The chosen row and its keys; nullopt when none is chosen.
    std::optional<report::RowLink> chosenRowLink() const;

signals:
    void pageChanged(int page);
    void statusChanged(const QString &text);
    void linkActivated(int page, int index);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void showPage(int page);
    void onPagesAdded(int count);
    void onDeviceStatus(const QString &text);
    void onDeviceFinished();
    void updateStatus();
    void setStatus(const QString &text);
    void updateScrollBars();
    void paintHighlights(QPainter &p, const QRect &pageOnScreen);
    void paintChosenLink(QPainter &p, const QRect &pageOnScreen);
    QRectF onScreen(const QRectF &boxMm, const QRect &pageOnScreen) const;
    int linkCount(int page) const;
    QSizeF pageSizeMm() const;
    double screenPixelsPerMm() const;

    QPointer<report::ScreenDevice> device_;
    int page_ = 0;
    int pendingPage_ = 0; // asked for, not generated yet
    ZoomSetting zoomSetting_ = ZoomSetting::PageWidth;
    int zoomPercentage_ = 100;
    QString status_;
    QString deviceStatus_;
    int highlightPage_ = 0;
    std::vector<QRectF> highlights_;
    int currentHighlight_ = -1;
    bool linksEnabled_ = false;
    int chosenLink_ = -1;
};

} // namespace novra::forms
