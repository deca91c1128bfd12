// The page viewer's row links: pointer, choosing a row with the mouse or the
// keys, and opening it.
#include "forms/preview/PageViewer.h"

#include "platform/ui/EventGuard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace novra::forms {

using novra::ui::runGuarded;

// Mouse tracking is what lets mouseMoveEvent arrive with no button held, so the cursor can change
// over rows. Turning links off also drops the chosen row and the hand cursor, and repaints to
// remove the outline.
void PageViewer::setLinksEnabled(bool on)
{
    linksEnabled_ = on;
    viewport()->setMouseTracking(on);
    if (!on) {
        chosenLink_ = -1;
        viewport()->unsetCursor();
        viewport()->update();
    }
}

// Scales page millimetres by pixelsPerMm and shifts by the page's top-left corner: a box 10 mm
// from the left at 4 px/mm, on a page starting at x 30, lands at x 70.
QRectF PageViewer::onScreen(const QRectF &boxMm, const QRect &pageOnScreen) const
{
    const double ppm = pixelsPerMm();
    return QRectF(pageOnScreen.left() + boxMm.left() * ppm, pageOnScreen.top() + boxMm.top() * ppm,
                  boxMm.width() * ppm, boxMm.height() * ppm);
}

// Gives 0 when there is no device or the page is not generated yet, and callers use it as the
// bound for every row index.
int PageViewer::linkCount(int page) const
{
    if (!device_ || page < 1 || page > device_->pageCount())
        return 0;
    return int(device_->page(page - 1).links.size());
}

int PageViewer::linkAt(const QPoint &viewportPos) const
{
    if (!linksEnabled_ || !device_ || page_ < 1 || page_ > device_->pageCount())
        return -1;
    const QRect r = pageRect();
    if (!r.contains(viewportPos))
        return -1;
    const double ppm = pixelsPerMm();
    // This is the inverse of onScreen: a click at x 70 on a page starting at x 30 at 4 px/mm is 10
    // mm from the page's left edge.
    const QPointF mm((viewportPos.x() - r.left()) / ppm, (viewportPos.y() - r.top()) / ppm);
    return report::linkAt(device_->page(page_ - 1), mm);
}

void PageViewer::chooseLink(int index)
{
    // Any index outside the shown page's rows, -1 included, clears the choice; a valid one is
    // scrolled into view.
    chosenLink_ = index >= 0 && index < linkCount(page_) ? index : -1;
    if (chosenLink_ >= 0)
        ensureVisible(device_->page(page_ - 1).links[size_t(chosenLink_)].rect);
    viewport()->update();
}

bool PageViewer::moveChosenLink(int step)
{
    if (!linksEnabled_ || page_ < 1)
        return false;
    const int here = linkCount(page_);
    // With nothing chosen, stepping forward starts at the first row and stepping back at the last.
    // With 3 rows and row 2 chosen, +1 gives 3, which is out of range, so the search goes on to
    // other pages.
    const int next = chosenLink_ < 0 ? (step > 0 ? 0 : here - 1) : chosenLink_ + step;
    if (next >= 0 && next < here) {
        chooseLink(next);
        return true;
    }
    // On to the nearest page that has rows that way, among those generated.
    for (int page = page_ + step; page >= 1 && page <= availablePages(); page += step) {
        const int count = linkCount(page);
        if (count == 0)
            continue;
        showPage(page);
        chooseLink(step > 0 ? 0 : count - 1);
        return true;
    }
    return false;
}

std::optional<report::RowLink> PageViewer::chosenRowLink() const
{
    // linkCount is 0 without a device, so that case gives nullopt as well.
    if (chosenLink_ < 0 || chosenLink_ >= linkCount(page_))
        return std::nullopt;
    return device_->page(page_ - 1).links[size_t(chosenLink_)];
}

void PageViewer::paintChosenLink(QPainter &p, const QRect &pageOnScreen)
{
    if (chosenLink_ >= linkCount(page_))
        return;
    const QRectF box = onScreen(device_->page(page_ - 1).links[size_t(chosenLink_)].rect, pageOnScreen);
    p.save();
    // Antialiasing is off to keep the dotted line crisp. The box is grown by one pixel each way so
    // the outline sits around the row.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 90, 200), 1.5, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(-1, -1, 1, 1));
    p.restore();
}

void PageViewer::mouseMoveEvent(QMouseEvent *e)
{
    runGuarded(this, [&] {
        if (!linksEnabled_)
            return;
        if (linkAt(e->position().toPoint()) >= 0)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    });
    QAbstractScrollArea::mouseMoveEvent(e);
}

void PageViewer::mousePressEvent(QMouseEvent *e)
{
    runGuarded(this, [&] {
        // Both left and right clicks choose; a click off every row passes -1 and clears the
        // choice.
        if (linksEnabled_ && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton))
            chooseLink(linkAt(e->position().toPoint()));
    });
    QAbstractScrollArea::mousePressEvent(e);
}

void PageViewer::mouseDoubleClickEvent(QMouseEvent *e)
{
    runGuarded(this, [&] {
        if (e->button() != Qt::LeftButton)
            return;
        const int link = linkAt(e->position().toPoint());
        if (link < 0)
            return;
        // The row is chosen before the signal, so chosenRowLink already matches the row
        // linkActivated reports.
        chooseLink(link);
        emit linkActivated(page_, link);
    });
    QAbstractScrollArea::mouseDoubleClickEvent(e);
}

} // namespace novra::forms
