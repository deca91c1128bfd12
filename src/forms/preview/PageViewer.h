#pragma once
// Page viewer of the preview window: shows one page of a screen device at a
// zoom, on a grey desk with a margin around the page, and follows the device
// while it is still generating (the first page shows as soon as it exists).
#include <QAbstractScrollArea>
#include <QPointer>
#include <QRectF>
#include <QString>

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

signals:
    void pageChanged(int page);
    void statusChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void showPage(int page);
    void onPagesAdded(int count);
    void onDeviceStatus(const QString &text);
    void onDeviceFinished();
    void updateStatus();
    void setStatus(const QString &text);
    void updateScrollBars();
    void paintHighlights(QPainter &p, const QRect &pageOnScreen);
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
};

} // namespace novra::forms
