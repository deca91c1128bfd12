/*
 * Paints the error dialog's two pixmaps in code with QPainter: a white background card with a
 * fading left band, a frame and a rule, and a warning triangle. Each pixmap is sized by the caller
 * in pixels.
 */
#include "ErrorArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace novra::errors {

QPixmap errorBackground(int width, int height)
{
    QPixmap pix(width, height);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // A band on the left in the module's navy, fading out, under the symbol column.
    QLinearGradient band(0, 0, 150, 0);
    band.setColorAt(0.0, QColor(0x1f, 0x3a, 0x6e));
    band.setColorAt(1.0, QColor(0xe8, 0xee, 0xf8));
    p.fillRect(QRect(0, 0, 150, height), band);
    p.setPen(QPen(QColor(0x1f, 0x3a, 0x6e), 2));
    p.setBrush(Qt::NoBrush);
    // The 2-pixel pen is centred on the path, so the rectangle is inset by 1 pixel to keep the
    // whole frame inside the pixmap.
    p.drawRect(QRectF(1, 1, width - 2, height - 2));
    p.setPen(QPen(QColor(0xc8, 0xd2, 0xe6), 1));
    // Thin rule starting at x 159 and y 62, just above the spot where F_Erro places its message
    // memo (159, 71).
    p.drawLine(159, 62, width - 15, 62);
    return pix;
}

QPixmap warningSymbol(int width, int height)
{
    QPixmap pix(width, height);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    // The corners are inset 2 pixels (3 at the base) so the 2-pixel round-capped stroke is not
    // clipped at the pixmap edges.
    triangle.moveTo(width / 2.0, 2);
    triangle.lineTo(width - 2, height - 3);
    triangle.lineTo(2, height - 3);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x00), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xf5, 0xb3, 0x1b));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x22, 0x00));
    const double cx = width / 2.0;
    // The bar spans 30% to 68% of the height and the dot sits at 80%. For the 48x49 symbol, the
    // bar runs from y 14.7 to about 33.3 and the dot is centred at y 39.2.
    p.drawRoundedRect(QRectF(cx - 3, height * 0.30, 6, height * 0.38), 3, 3);
    p.drawEllipse(QPointF(cx, height * 0.80), 3.5, 3.5);
    return pix;
}

} // namespace novra::errors
