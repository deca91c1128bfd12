/*
 * Shows one page of a screen device at a time in a scroll area, scaled from millimetres to pixels
 * by the chosen zoom, with optional search highlights drawn over it. Navigation goes through
 * gotoPage, which clamps to the pages generated so far. While the device is still generating, a
 * page beyond them is kept pending until it arrives or the generation ends. The device's
 * pageAdded, statusChanged and finished signals drive restarts, pending pages and the status text,
 * and a status is emitted only when it changes. The page rectangle, the scroll ranges and the
 * highlight boxes all derive from pageSizeMm and pixelsPerMm.
 */
#include "forms/preview/PageViewer.h"

#include "platform/report/PagePainter.h"
#include "platform/report/Report.h"
#include "platform/report/ScreenDevice.h"
#include "platform/ui/EventGuard.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace novra::forms {

using novra::ui::connectGuarded;
using novra::ui::runGuarded;

namespace {
constexpr int kScrollStep = 20;   // pixels per arrow-key or scroll-button step
constexpr int kShadow = 4;        // drop shadow under the page
// Limits for setZoomPercentage.
constexpr int kMinPercent = 1;
constexpr int kMaxPercent = 1000;
}

PageViewer::PageViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ppViewer1"));
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Always there, so fitting the page width does not make it come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kScrollStep);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, palette().color(QPalette::Dark)); // button-shadow grey desk
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    status_ = QString();
}

PageViewer::~PageViewer() = default;

void PageViewer::setDevice(report::ScreenDevice *device)
{
    // The old device's signals are cut from this viewer, so they can no longer move it.
    if (device_)
        device_->disconnect(this);
    device_ = device;
    // Page 0 means nothing is shown. The first page appears at once if the device already has one;
    // otherwise onPagesAdded shows it when it arrives.
    page_ = 0;
    pendingPage_ = 0;
    deviceStatus_.clear();
    if (device_) {
        connectGuarded(device, &report::ScreenDevice::pageAdded, this, [this](int count) { onPagesAdded(count); });
        connectGuarded(device, &report::ScreenDevice::statusChanged, this,
                       [this](const QString &text) { onDeviceStatus(text); });
        connectGuarded(device, &report::ScreenDevice::finished, this, [this] { onDeviceFinished(); });
        if (device_->pageCount() > 0)
            showPage(1);
    }
    updateScrollBars();
    updateStatus();
    viewport()->update();
}

int PageViewer::availablePages() const
{
    return device_ ? device_->pageCount() : 0;
}

void PageViewer::firstPage()
{
    gotoPage(1);
}

void PageViewer::priorPage()
{
    gotoPage(page_ - 1);
}

void PageViewer::nextPage()
{
    gotoPage(page_ + 1);
}

void PageViewer::lastPage()
{
    // While the device is generating, the last page is not known yet, so the largest int is kept
    // pending; onDeviceFinished later lowers it to the real last page.
    if (device_ && device_->running())
        gotoPage(std::numeric_limits<int>::max());
    else
        gotoPage(availablePages());
}

// Example: with 5 pages generated and generation running, gotoPage(9) keeps 9 pending and changes
// nothing shown; after a finish with 7 pages, gotoPage(9) shows page 7. Each call drops an earlier
// pending page, and a page below 1 becomes 1.
void PageViewer::gotoPage(int page)
{
    const int available = availablePages();
    pendingPage_ = 0;
    // With no pages there is nothing to show; a positive page waits only while the device is
    // running.
    if (available == 0) {
        if (device_ && device_->running() && page > 0)
            pendingPage_ = page;
        return;
    }
    page = std::max(page, 1);
    if (page > available) {
        if (device_ && device_->running()) {
            pendingPage_ = page; // shown when it arrives
            return;
        }
        page = available;
    }
    showPage(page);
}

void PageViewer::showPage(int page)
{
    // The view scrolls back to the top only for a different page, so showing the same page again
    // keeps the view where it was.
    const bool changed = page != page_;
    page_ = page;
    if (changed) {
        chosenLink_ = -1;
        verticalScrollBar()->setValue(0);
    }
    updateScrollBars();
    viewport()->update();
    updateStatus();
    // Tell listeners even when the page stays: the page box must show it again.
    emit pageChanged(page_);
}

void PageViewer::onPagesAdded(int count)
{
    // Example: a generation restarts while page 4 is shown; page 1 is shown, then gotoPage(4)
    // keeps 4 pending until the fourth page arrives.
    if (count == 1) {
        // A (re)started generation: what was shown before is gone.
        const int wanted = pendingPage_ > 0 ? pendingPage_ : std::max(page_, 1);
        page_ = 0;
        pendingPage_ = 0;
        showPage(1);
        if (wanted > 1)
            gotoPage(wanted);
    } else if (pendingPage_ > 0 && count >= pendingPage_) {
        const int wanted = pendingPage_;
        pendingPage_ = 0;
        showPage(wanted);
    } else if (count == page_ + 1 || pendingPage_ > 0) {
        updateStatus();
    }
}

void PageViewer::onDeviceStatus(const QString &text)
{
    deviceStatus_ = text;
    updateStatus();
}

void PageViewer::onDeviceFinished()
{
    if (pendingPage_ > 0) {
        // A pending page past the end, such as lastPage's largest int, falls back to the last
        // page; with no pages at all, nothing is shown.
        const int wanted = std::min(pendingPage_, availablePages());
        pendingPage_ = 0;
        if (wanted > 0)
            showPage(wanted);
    }
    // Page-count variables could only be drawn once the total was known.
    viewport()->update();
    updateStatus();
}

void PageViewer::updateStatus()
{
    // "Página x de y" is used only when generation ended normally and a page is shown; otherwise
    // the device's latest status text is shown.
    if (device_ && device_->running()) {
        setStatus(deviceStatus_);
    } else if (device_ && device_->finishedNormally() && page_ > 0) {
        setStatus(tr("Página %1 de %2").arg(page_).arg(device_->totalPages()));
    } else {
        setStatus(deviceStatus_);
    }
}

void PageViewer::setStatus(const QString &text)
{
    // Only real changes are emitted, so listeners are not told again for each page added.
    if (text == status_)
        return;
    status_ = text;
    emit statusChanged(status_);
}

void PageViewer::setZoomSetting(ZoomSetting setting)
{
    zoomSetting_ = setting;
    updateScrollBars();
    viewport()->update();
}

void PageViewer::setZoomPercentage(int percent)
{
    // Setting a percentage also switches the mode; for example, 0 becomes 1 and 5000 becomes 1000.
    zoomPercentage_ = std::clamp(percent, kMinPercent, kMaxPercent);
    zoomSetting_ = ZoomSetting::Percentage;
    updateScrollBars();
    viewport()->update();
}

// Before the shown page exists, the report's page size is used, and portrait A4 when there is no
// device, so layout always has a size.
QSizeF PageViewer::pageSizeMm() const
{
    if (device_ && page_ > 0 && page_ <= device_->pageCount())
        return device_->pageSizeMm(page_ - 1);
    if (device_)
        return device_->report().pageSizeMm();
    return report::paperSizeMm(report::PaperSize::A4, report::Orientation::Portrait);
}

double PageViewer::screenPixelsPerMm() const
{
    return logicalDpiX() / 25.4;
}

double PageViewer::pixelsPerMm() const
{
    const QSizeF mm = pageSizeMm();
    // The room never drops below 1 pixel, so a collapsed viewport gives a tiny positive scale
    // rather than zero or a negative one.
    const double room = std::max(1, viewport()->width() - 2 * kMargin);
    switch (zoomSetting_) {
    case ZoomSetting::PageWidth:
        return room / mm.width();
    // Example: with 200 px of room across and 400 px down, a 210 by 297 mm page gives min(0.95,
    // 1.35), which is 0.95 px per mm, so it fits both ways.
    case ZoomSetting::WholePage: {
        const double roomH = std::max(1, viewport()->height() - 2 * kMargin);
        return std::min(room / mm.width(), roomH / mm.height());
    }
    case ZoomSetting::Percentage:
        break;
    }
    // At 100%, the paper shows at its real size for the screen's logical dpi; for example, at 96
    // dpi that is about 3.78 px per mm.
    return screenPixelsPerMm() * zoomPercentage_ / 100.0;
}

QRect PageViewer::pageRect() const
{
    const QSizeF mm = pageSizeMm();
    const double ppm = pixelsPerMm();
    const int w = int(std::lround(mm.width() * ppm));
    const int h = int(std::lround(mm.height() * ppm));
    const int contentW = w + 2 * kMargin;
    int x = kMargin - horizontalScrollBar()->value();
    // A page narrower than the viewport ignores the horizontal scroll; otherwise it starts kMargin
    // in and moves with the scroll bar.
    if (contentW < viewport()->width())
        x = (viewport()->width() - w) / 2; // centred when narrower than the window
    const int y = kMargin - verticalScrollBar()->value();
    return QRect(x, y, w, h);
}

// Each range is the content, meaning the page plus kMargin on both sides, minus the visible span,
// and never below 0; for example, 900 px of content in a 600 px viewport scrolls from 0 to 300.
void PageViewer::updateScrollBars()
{
    const QSizeF mm = pageSizeMm();
    const double ppm = pixelsPerMm();
    const int contentW = int(std::lround(mm.width() * ppm)) + 2 * kMargin;
    const int contentH = int(std::lround(mm.height() * ppm)) + 2 * kMargin;
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    h->setRange(0, std::max(0, contentW - viewport()->width()));
    h->setPageStep(viewport()->width());
    v->setRange(0, std::max(0, contentH - viewport()->height()));
    v->setPageStep(viewport()->height());
}

void PageViewer::scrollToTop()
{
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void PageViewer::scrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

bool PageViewer::atTop() const
{
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

bool PageViewer::atBottom() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void PageViewer::setHighlights(int page, std::vector<QRectF> boxesMm, int current)
{
    // The page is kept with the boxes, so paintEvent draws them only while that same page is
    // shown.
    highlightPage_ = page;
    highlights_ = std::move(boxesMm);
    // A current index outside the boxes is stored as -1, so painting never reads past the list.
    currentHighlight_ = current >= 0 && current < int(highlights_.size()) ? current : -1;
    viewport()->update();
}

void PageViewer::clearHighlights()
{
    setHighlights(0, {}, -1);
}

void PageViewer::ensureVisible(const QRectF &boxMm)
{
    // Where the box lies with nothing scrolled; centred when it is out of view.
    const double ppm = pixelsPerMm();
    const QRect r = pageRect();
    const QRectF box(r.left() + horizontalScrollBar()->value() + boxMm.left() * ppm,
                     r.top() + verticalScrollBar()->value() + boxMm.top() * ppm, boxMm.width() * ppm,
                     boxMm.height() * ppm);
    // A bar moves only when part of the box lies outside the visible span, and then the box's
    // middle goes to the span's middle; for example, a box at 1000 to 1020 with 600 px visible
    // sets the value to 710.
    auto follow = [](QScrollBar *bar, double from, double to, int visible) {
        if (from < bar->value() || to > bar->value() + visible)
            bar->setValue(int(std::lround((from + to - visible) / 2)));
    };
    follow(verticalScrollBar(), box.top(), box.bottom(), viewport()->height());
    // The horizontal bar is moved only when the page is wider than the view; its maximum is 0
    // otherwise.
    if (horizontalScrollBar()->maximum() > 0)
        follow(horizontalScrollBar(), box.left(), box.right(), viewport()->width());
}

void PageViewer::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    // Fit-to-width and whole-page scales depend on the viewport's size, so the scroll ranges must
    // follow each resize.
    updateScrollBars();
}

void PageViewer::paintHighlights(QPainter &p, const QRect &pageOnScreen)
{
    // Multiplied over the page, so the text stays readable under the colour.
    const double ppm = pixelsPerMm();
    auto onScreen = [&](const QRectF &mm) {
        return QRectF(pageOnScreen.left() + mm.left() * ppm, pageOnScreen.top() + mm.top() * ppm, mm.width() * ppm,
                      mm.height() * ppm)
            .adjusted(-1, 0, 1, 0);
    };
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < int(highlights_.size()); ++i)
        p.fillRect(onScreen(highlights_[size_t(i)]), i == currentHighlight_ ? QColor(255, 150, 30) : QColor(255, 240, 90));
    // The outline of the current match is drawn normally, on top of the multiplied fills.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (currentHighlight_ >= 0) {
        p.setPen(QPen(QColor(200, 80, 0), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(onScreen(highlights_[size_t(currentHighlight_)]).adjusted(-1, -1, 1, 1));
    }
    p.restore();
}

void PageViewer::paintEvent(QPaintEvent *)
{
    runGuarded(this, [this] {
        QPainter p(viewport());
        // With no page to show, only the desk background filled by the viewport is left.
        if (!device_ || page_ < 1 || page_ > device_->pageCount())
            return;
        const QRect r = pageRect();
        // The shadow goes down first, offset by kShadow, and the page is filled over it.
        p.fillRect(r.translated(kShadow, kShadow), palette().color(QPalette::Shadow));
        p.fillRect(r, palette().color(QPalette::Base)); // window colour
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.save();
        // The clip keeps the report's content and the marks inside the page rectangle.
        p.setClipRect(r);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The total page count is passed for page-count texts; onDeviceFinished repaints once that
        // total is known.
        report::paintPage(p, device_->page(page_ - 1), pixelsPerMm(), r.topLeft(), device_->totalPages());
        if (highlightPage_ == page_)
            paintHighlights(p, r);
        if (chosenLink_ >= 0)
            paintChosenLink(p, r);
        p.restore();
    });
}

} // namespace novra::forms
