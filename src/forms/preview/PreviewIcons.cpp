/*
 * Builds the preview window's button icons by painting vector shapes at run time. drawn paints one
 * picture at device pixel ratios 1 and 2 and adds a faded copy for the disabled state. Each shape
 * lambda receives the logical size, so its coordinates are fractions of it. arrow makes the four
 * page-navigation triangles, with or without a bar at the tip. exitArrow is the right-pointing
 * arrow shared by the exit and export icons.
 */
#include "forms/preview/PreviewIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace novra::forms::icons {

namespace {

const QColor kNavy(0, 0, 128);

QIcon drawn(int size, const std::function<void(QPainter &, double)> &draw)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        // The pixmap has size*scale pixels, but with that ratio the painter still works in 0..size
        // units. For example, size 16 at scale 2 gives 32x32 pixels drawn with 16-unit
        // coordinates.
        QPixmap pm(size * scale, size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, size);
        p.end();
        icon.addPixmap(pm);
    }
    // Disabled state: the same picture, faded.
    QPixmap off = icon.pixmap(size, size);
    QPixmap faded(off.size());
    faded.setDevicePixelRatio(off.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter fp(&faded);
    fp.setOpacity(0.35);
    fp.drawPixmap(0, 0, off);
    fp.end();
    icon.addPixmap(faded, QIcon::Disabled);
    return icon;
}

// A triangle pointing left or right, optionally with a bar at its tip.
QIcon arrow(bool right, bool bar)
{
    return drawn(16, [=](QPainter &p, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(kNavy);
        auto tri = [&](double tipX, double baseX) {
            QPainterPath path;
            // The tip sits at mid-height and the base spans 18% to 82% of the height.
            path.moveTo(tipX, s / 2);
            path.lineTo(baseX, s * 0.18);
            path.lineTo(baseX, s * 0.82);
            path.closeSubpath();
            p.drawPath(path);
        };
        const double w = s * 0.42;
        if (right) {
            // For s 16, right with a bar: the tip is at 11.84, the base at 11.84 - 6.72 = 5.12,
            // and the bar runs from 11.84 to 13.6. Without a bar the tip moves in by 0.02 of the
            // size.
            const double tip = bar ? s * 0.74 : s * 0.72;
            tri(tip, tip - w);
            if (bar)
                p.drawRect(QRectF(tip, s * 0.18, s * 0.11, s * 0.64));
        } else {
            // This mirrors the right arrow: the tip is at 0.26, the base at 0.68, and the bar
            // spans 0.15 to 0.26.
            const double tip = bar ? s * 0.26 : s * 0.28;
            tri(tip, tip + w);
            if (bar)
                p.drawRect(QRectF(tip - s * 0.11, s * 0.18, s * 0.11, s * 0.64));
        }
    });
}

// An arrow pointing right from `tail` to the icon's right edge, at height `y`
// (fractions of the size).
void exitArrow(QPainter &p, double s, const QColor &color, double tail, double y)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath a;
    // The head's point is at 95% of the width and its back at 72%, with a half-height of 0.22; the
    // shaft's half-height is 0.09 back to the tail. For the export icon (s 24, y 0.55) the point
    // is (22.8, 13.2) and the shaft starts at x 10.56.
    a.moveTo(s * 0.95, s * y);
    a.lineTo(s * 0.72, s * (y - 0.22));
    a.lineTo(s * 0.72, s * (y - 0.09));
    a.lineTo(s * tail, s * (y - 0.09));
    a.lineTo(s * tail, s * (y + 0.09));
    a.lineTo(s * 0.72, s * (y + 0.09));
    a.lineTo(s * 0.72, s * (y + 0.22));
    a.closeSubpath();
    p.drawPath(a);
}

} // namespace

QIcon exitIcon()
{
    return drawn(24, [](QPainter &p, double s) {
        // An open door with an arrow leaving through it.
        p.setPen(QPen(QColor(90, 60, 30), 1.5));
        p.setBrush(QColor(205, 160, 100));
        // The frame is drawn first, then a darker quadrilateral for the swung-open door, whose
        // lower corner reaches 0.98, below the frame's 0.9.
        p.drawRect(QRectF(s * 0.12, s * 0.1, s * 0.42, s * 0.8));
        p.setBrush(QColor(150, 100, 50));
        QPainterPath door;
        door.moveTo(s * 0.12, s * 0.1);
        door.lineTo(s * 0.36, s * 0.2);
        door.lineTo(s * 0.36, s * 0.98);
        door.lineTo(s * 0.12, s * 0.9);
        door.closeSubpath();
        p.drawPath(door);
        exitArrow(p, s, QColor(200, 30, 30), 0.48, 0.5);
    });
}

QIcon printIcon()
{
    return drawn(24, [](QPainter &p, double s) {
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(Qt::white);
        // Order matters: the paper going in is drawn before the body, so the body hides its lower
        // part, and the paper coming out is drawn after, so it overlaps the body.
        p.drawRect(QRectF(s * 0.25, s * 0.06, s * 0.5, s * 0.36)); // paper in
        p.setBrush(QColor(120, 130, 145));
        p.drawRoundedRect(QRectF(s * 0.06, s * 0.36, s * 0.88, s * 0.38), 2, 2); // body
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.25, s * 0.6, s * 0.5, s * 0.34)); // paper out
        p.setPen(QPen(kNavy, 1));
        for (double y : {0.7, 0.78, 0.86})
            p.drawLine(QPointF(s * 0.32, s * y), QPointF(s * 0.68, s * y));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 200, 60));
        p.drawEllipse(QPointF(s * 0.84, s * 0.46), s * 0.04, s * 0.04);
    });
}

QIcon findIcon()
{
    return drawn(24, [](QPainter &p, double s) {
        // A magnifying glass over a line of text.
        p.setPen(QPen(kNavy, 1));
        for (double y : {0.2, 0.32})
            p.drawLine(QPointF(s * 0.08, s * y), QPointF(s * 0.5, s * y));
        p.setPen(QPen(QColor(70, 70, 80), s * 0.13, Qt::SolidLine, Qt::RoundCap));
        // The handle is drawn before the lens. The lens has radius 0.25 around 0.45, so it reaches
        // 0.70 and covers the handle's inner end, and its translucent fill lets the text lines
        // show through.
        p.drawLine(QPointF(s * 0.62, s * 0.62), QPointF(s * 0.9, s * 0.9));
        p.setPen(QPen(QColor(40, 40, 50), s * 0.08));
        p.setBrush(QColor(190, 220, 250, 200));
        p.drawEllipse(QPointF(s * 0.45, s * 0.45), s * 0.25, s * 0.25);
    });
}

QIcon exportIcon()
{
    return drawn(24, [](QPainter &p, double s) {
        // A sheet with a green arrow leaving it.
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * 0.1, s * 0.08, s * 0.52, s * 0.84));
        p.setPen(QPen(kNavy, 1));
        for (double y : {0.26, 0.4, 0.54, 0.68})
            p.drawLine(QPointF(s * 0.18, s * y), QPointF(s * 0.5, s * y));
        // The tail at 0.44 lies on the sheet (0.1 to 0.62), so the arrow crosses the sheet's right
        // edge.
        exitArrow(p, s, QColor(30, 150, 60), 0.44, 0.55);
    });
}

// First and last carry the bar; prior and next are plain triangles.
QIcon firstPageIcon() { return arrow(false, true); }
QIcon priorPageIcon() { return arrow(false, false); }
QIcon nextPageIcon() { return arrow(true, false); }
QIcon lastPageIcon() { return arrow(true, true); }

} // namespace novra::forms::icons
