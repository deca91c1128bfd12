#pragma once
// Device-independent page model. The generator fills pages with primitives
// positioned in millimetres from the paper's top-left corner; devices (the
// screen viewer, the printer, a PDF file) draw them with PagePainter.
// Pages are plain values: the screen device keeps them, the printer and PDF
// devices draw each one and drop it.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include "platform/db/Variant.h"
#include <QString>
#include <variant>
#include <vector>

namespace novra::report {

enum class PaperSize { A4, Letter };
enum class Orientation { Portrait, Landscape };

// Paper size in millimetres for the orientation (A4 portrait 210 x 297).
QSizeF paperSizeMm(PaperSize paper, Orientation orientation);

// Some layouts give their positions in inches.
constexpr double inchesToMm(double inches) { return inches * 25.4; }

enum class HAlign : unsigned char { Left, Center, Right };

struct FontStyle {
    QString family = QStringLiteral("Arial");   // layout family; mapped by resolveFont
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    bool operator==(const FontStyle &) const = default;
};

// One shared copy per distinct font: pages keep a pointer, not a copy, so a
// long report held for the screen stays small. Lives as long as the process.
const FontStyle *internFont(const FontStyle &fontStyle);

// One line of text. Text never wraps at drawing time: the generator breaks
// memo text into lines itself so measuring and drawing agree.
struct TextItem {
    // Page-dependent texts resolved when the page is drawn, because the page
    // count is only known at the end of generation.
    enum class Dynamic : unsigned char { None, PageCount, PageNOfM };
    QRectF rect;                 // mm
    QString text;                // for PageNOfM: a template with %1 (page) and %2 (count)
    const FontStyle *font = internFont(FontStyle());   // from internFont
    HAlign align = HAlign::Left;
    Dynamic dynamic = Dynamic::None;
};

struct LineItem {
    QPointF from, to;            // mm
    double widthMm = 0.25;
    QColor color = Qt::black;
};

enum class ShapeKind { Rectangle, RoundRect, Ellipse };

struct ShapeItem {
    QRectF rect;                 // mm
    ShapeKind kind = ShapeKind::Rectangle;
    double penWidthMm = 0.25;    // 0 = no outline
    QColor penColor = Qt::black;
    QColor brushColor;           // invalid = not filled
};

struct ImageItem {
    QRectF rect;                 // mm; the image is scaled into it
    QImage image;                // implicitly shared: a logo on every page is stored once
};

struct CheckBoxItem {
    QRectF rect;                 // mm
    bool checked = false;
};

using PageItem = std::variant<TextItem, LineItem, ShapeItem, ImageItem, CheckBoxItem>;

// A printed row a reader can open: where the band printed it and the keys
// its report gave for that row (Band::linkKeys), read back by the report
// that opens it.
struct RowLink {
    QRectF rect;                 // mm
    std::vector<novra::db::Variant> keys;
};

struct Page {
    int number = 0;              // 1-based
    QSizeF sizeMm;               // paper size as oriented
    Orientation orientation = Orientation::Portrait;
    std::vector<PageItem> items;
    std::vector<RowLink> links;  // top to bottom, as printed
};

// The link of a page under a point (mm); -1 when the point is on no row.
int linkAt(const Page &page, QPointF pointMm);

} // namespace novra::report
