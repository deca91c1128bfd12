#pragma once
// Elements of a band. Each has a component name (found with
// Report::findElement / Report::find<T>), a rectangle in millimetres
// relative to its band's top-left corner, and a visibility that events may
// change. Bands own their elements; create them with Band::add<T>(name).
//
//   auto &t = band.add<DBText>("ppDBText1", QRectF(10, 0, 25, 4));
//   t.dataField = "PESO"; t.displayFormat = "#,0.000;-#,0.000";
#include "PageModel.h"
#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace novra::report {

class Band;
class Group;
class Report;
class DataPipeline;

enum class ElementKind { Label, DBText, DBCalc, Memo, Image, Line, Shape, CheckBox, SystemVariable, SubReport };

class Element {
public:
    Element(ElementKind kind, QString name) : name(std::move(name)), kind_(kind) {}
    virtual ~Element() = default;
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    ElementKind kind() const { return kind_; }
    Band *band() const { return band_; }

    QString name;
    QRectF rect;                      // mm, relative to the band
    bool visible = true;
    FontStyle font;
    HAlign align = HAlign::Left;
    // Moves down by as much as that element (a memo or sub-report of the
    // same band) grew; how a second sub-report prints below the first.
    Element *shiftRelativeTo = nullptr;

private:
    friend class Band;
    ElementKind kind_;
    Band *band_ = nullptr;
};

class Label : public Element {
public:
    explicit Label(QString name) : Element(ElementKind::Label, std::move(name)) {}
    QString caption;
};

// Data field. pipeline == nullptr reads the pipeline of the report that
// owns the band.
class DBText : public Element {
public:
    explicit DBText(QString name) : Element(ElementKind::DBText, std::move(name)) {}
    QString dataField;
    DataPipeline *pipeline = nullptr;
    QString displayFormat;
    bool blankWhenZero = false;
    // Blank when the text equals the previous row's; prints again after a
    // group break and at the top of a page.
    bool suppressRepeated = false;
};

enum class CalcType { Sum, Count };

// Running sum (or count) of a field over the detail rows of its report,
// started again at each break of resetGroup (nullptr = the whole report
// or sub-report run).
class DBCalc : public Element {
public:
    explicit DBCalc(QString name) : Element(ElementKind::DBCalc, std::move(name)) {}
    QString dataField;
    DataPipeline *pipeline = nullptr;
    CalcType calcType = CalcType::Sum;
    Group *resetGroup = nullptr;
    QString displayFormat;
    bool blankWhenZero = false;
    double value() const;

    // Sums are exact for values with up to six decimals: the figures are
    // decimal in the database, and a balance that is zero there must be 0
    // here, not a binary residue that prints "0,0".
    void reset();
    void add(double v);

private:
    std::int64_t micros_ = 0;         // the sum in millionths
    double outOfRange_ = 0;           // values too large to count in millionths
};

// Text over as many lines as it needs: wraps at the element's width and
// grows the band when the band has dynamic height. Reads dataField when
// set, else text.
class Memo : public Element {
public:
    explicit Memo(QString name) : Element(ElementKind::Memo, std::move(name)) {}
    QString text;
    QString dataField;
    DataPipeline *pipeline = nullptr;
    bool stretch = true;
};

class Image : public Element {
public:
    explicit Image(QString name) : Element(ElementKind::Image, std::move(name)) {}
    QImage picture;                   // null image draws nothing
    bool stretch = true;              // fill the rectangle; else keep the picture's aspect
};

enum class LinePosition { Top, Bottom, Left, Right };

class Line : public Element {
public:
    explicit Line(QString name) : Element(ElementKind::Line, std::move(name)) {}
    LinePosition position = LinePosition::Top;
    double penWidthMm = 0.25;
    QColor color = Qt::black;
};

class Shape : public Element {
public:
    explicit Shape(QString name) : Element(ElementKind::Shape, std::move(name)) {}
    ShapeKind shape = ShapeKind::Rectangle;
    double penWidthMm = 0.25;
    QColor penColor = Qt::black;
    QColor brushColor;                // invalid = not filled
};

// Check box: checked, or the truth of dataField when that is set.
class CheckBox : public Element {
public:
    explicit CheckBox(QString name) : Element(ElementKind::CheckBox, std::move(name)) {}
    bool checked = false;
    QString dataField;
    DataPipeline *pipeline = nullptr;
};

enum class SystemVariableKind { PrintDateTime, PrintDate, PrintTime, PageNumber, PageCount, PageNOfM };

// Date-time of printing (the moment generation started, the same on every
// page), page number, page count, or "page N of M" through pageTemplate.
class SystemVariable : public Element {
public:
    explicit SystemVariable(QString name) : Element(ElementKind::SystemVariable, std::move(name)) {}
    SystemVariableKind variable = SystemVariableKind::PrintDateTime;
    QString displayFormat;            // date kinds: default "dd/mm/yyyy hh:nn" / "dd/mm/yyyy" / "hh:nn"
    QString pageTemplate = QStringLiteral("%1/%2");   // PageNOfM: %1 page, %2 page count
};

enum class ColumnTraversal { LeftToRight, TopToBottom };

// A child report printed inside a band: its own pipeline, title, groups,
// detail and summary. With column positions its detail rows print across
// the columns left to right, then on the next line (or, TopToBottom, down
// the first column to the foot of the page, then down the next). Positions are in mm from
// the paper's left edge (as the layouts give them). A sub-report with no
// rows prints its title and summary only, nothing at all when its report's
// printWhenEmpty is false.
class SubReport : public Element {
public:
    explicit SubReport(QString name);
    ~SubReport() override;
    Report &report() { return *report_; }
    const Report &report() const { return *report_; }

    std::vector<double> columnPositionsMm;   // empty = one column at the element's left
    double columnWidthMm = 0;
    ColumnTraversal traversal = ColumnTraversal::LeftToRight;

private:
    std::unique_ptr<Report> report_;
};

} // namespace novra::report
