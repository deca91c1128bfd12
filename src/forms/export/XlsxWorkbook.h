#pragma once
// An xlsx workbook written with libxlsxwriter in constant-memory mode: a
// row goes to a temporary file once the next one starts, so memory does not
// grow with the rows. Rows of a sheet are written top to bottom.
//
// The target is checked when the workbook is created (before a long export)
// and takes its name only in save(), complete: until then an earlier file of
// that name is left as it was. Failures throw std::runtime_error with a
// message for the user.
#include <QString>
#include <memory>

namespace novra::forms {

class XlsxWorkbook {
public:
    explicit XlsxWorkbook(const QString &target);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // Appends a worksheet and returns its index; an empty name takes the
    // writer's default ("Sheet1", "Sheet2", ...).
    int addSheet(const QString &name = {});

    void writeNumber(int sheet, int row, int column, double value);
    // A day count (days since 1899-12-30, fraction = time of day, the same
    // count the spreadsheet uses) shown as dd/mm/yyyy, with the time when it
    // has one.
    void writeDateTime(int sheet, int row, int column, double days);
    // An empty text leaves the cell empty.
    void writeText(int sheet, int row, int column, const QString &text);
    // In the spreadsheet's character units.
    void setColumnWidth(int sheet, int column, double width);

    // The spreadsheet's default column width.
    static constexpr double kDefaultColumnWidth = 8.43;

    // Completes the file under the target's name.
    void save();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace novra::forms
