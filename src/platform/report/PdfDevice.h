#pragma once
// PDF file device ("PDFFile"): writes the report to the given file with no
// dialog. The report is generated once into a page store (spilled to a
// temporary file when long), then drawn with its page count known. Fonts
// are embedded.
#include <QString>

class QPdfWriter;

namespace novra::report {

class Report;

class PdfDevice {
public:
    // Returns the number of pages written. Throws std::runtime_error when
    // the file cannot be written.
    static int print(Report &report, const QString &fileName);
};

} // namespace novra::report
