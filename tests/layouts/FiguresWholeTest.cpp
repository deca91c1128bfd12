// Every layout of both reports laid out over rows whose figures reach ten
// billion (weights with three decimals, counts past a billion) and read back
// from the PDF: each figure prints whole or as a run of '#', never cut, and
// no two printed words overlap.
#include "PdfWords.h"
#include "platform/db/FormatSettings.h"
#include "platform/report/Band.h"
#include "platform/report/Elements.h"
#include "platform/report/MemoryPipeline.h"
#include "reports/est024/Est024Layout.h"
#include "reports/est03/Est03Layout.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <set>

using namespace novra;
using report::DataPipeline;
using report::MemoryPipeline;

namespace {

// Each row carries this in every numeric field: three rows sum past 10^10.
constexpr double kFigure = 3456789012.345;
constexpr int kRows = 3;
const double kDay = db::encodeDate(2026, 11, 24);

bool isDatePicture(const QString &format)
{
    return format.contains(QLatin1String("dd")) || format.contains(QLatin1String("yy"));
}

// The fields each pipeline feeds, over the report and its sub-reports.
void collectFields(report::Report &rep, std::map<DataPipeline *, std::map<QString, bool>> &fields)
{
    for (report::Band *band : rep.bands())
        for (const auto &up : band->elements()) {
            report::Element *e = up.get();
            DataPipeline *pipe = nullptr;
            QString name;
            bool date = false;
            if (auto *t = dynamic_cast<report::DBText *>(e)) {
                pipe = t->pipeline, name = t->dataField, date = isDatePicture(t->displayFormat);
            } else if (auto *c = dynamic_cast<report::DBCalc *>(e)) {
                pipe = c->pipeline, name = c->dataField;
            } else if (auto *m = dynamic_cast<report::Memo *>(e)) {
                pipe = m->pipeline, name = m->dataField;
            } else if (auto *s = dynamic_cast<report::SubReport *>(e)) {
                collectFields(s->report(), fields);
            }
            if (!name.isEmpty())
                fields[pipe ? pipe : rep.pipeline][name] |= date;
        }
}

// Rows of a pipeline: a date in date fields, the big figure elsewhere.
std::unique_ptr<MemoryPipeline> bigRows(const std::map<QString, bool> &fields)
{
    QStringList names;
    std::vector<db::Variant> row;
    for (const auto &[name, date] : fields) {
        names << name;
        row.push_back(date ? db::Variant::dateTime(kDay) : db::Variant::dbl(kFigure));
    }
    auto pipe = std::make_unique<MemoryPipeline>(names);
    for (int i = 0; i < kRows; ++i)
        pipe->addRow(row);
    return pipe;
}

// What a printed number may be: the figure times a count of rows (a field or
// a sum), or a small count (a page number, a count of rows).
bool isWholeFigure(const QString &word, QString &why)
{
    const auto &fs = db::FormatSettings::current();
    const QString th = QRegularExpression::escape(QString(fs.thousandSeparator));
    const QString dec = QRegularExpression::escape(QString(fs.decimalSeparator));
    const QRegularExpression grouped(QStringLiteral("^-?(\\d{1,3}(%1\\d{3})*|\\d+)(%2\\d+)?$").arg(th, dec));
    if (!grouped.match(word).hasMatch()) {
        why = QStringLiteral("not a well-formed number");
        return false;
    }
    QString plain = word;
    plain.remove(fs.thousandSeparator).replace(fs.decimalSeparator, QLatin1Char('.'));
    const double v = std::abs(plain.toDouble());
    if (v <= 1000 && v == std::floor(v))
        return true;
    // Rounded to the decimals it shows, and no further.
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(plain.size() - point - 1);
    const double tolerance = 0.5 * std::pow(10.0, -decimals) + 1e-6;
    for (int k = 1; k <= kRows * kRows; ++k)
        if (std::abs(v - k * kFigure) <= tolerance)
            return true;
    why = QStringLiteral("no sum of the rows' figures: digits were cut");
    return false;
}

// Every word with a digit in it is a figure, a date or an hour; words of
// '#' only mark a figure too wide for its box.
void expectFiguresWholeAndApart(const QString &pdf)
{
    const std::vector<novra_test::PdfWord> words = novra_test::pdfWords(pdf);
    ASSERT_FALSE(words.empty());
    static const QRegularExpression digit(QStringLiteral("\\d"));
    static const QRegularExpression numberish(QStringLiteral("^[-\\d.,]+$"));
    static const QRegularExpression date(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    static const QRegularExpression hour(QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2})?$"));
    int figures = 0;
    for (const novra_test::PdfWord &w : words) {
        if (w.text.contains(QLatin1Char('#'))) {
            EXPECT_EQ(w.text, QString(w.text.size(), QLatin1Char('#'))) << "page " << w.page;
            continue;
        }
        if (!w.text.contains(digit))
            continue;
        if (date.match(w.text).hasMatch() || hour.match(w.text).hasMatch())
            continue;
        if (!numberish.match(w.text).hasMatch())
            continue;   // a caption with a digit in it
        QString why;
        EXPECT_TRUE(isWholeFigure(w.text, why)) << "page " << w.page << ": \"" << w.text.toStdString() << "\" " << why.toStdString();
        figures += w.text.size() > 6;
    }
    EXPECT_GT(figures, 0) << "the big figures printed somewhere";
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = i + 1; j < words.size() && words[j].page == words[i].page; ++j) {
            const QRectF a = words[i].box.adjusted(0.2, 0.2, -0.2, -0.2);
            EXPECT_FALSE(a.intersects(words[j].box))
                << "page " << words[i].page << ": \"" << words[i].text.toStdString() << "\" overlaps \"" << words[j].text.toStdString() << "\"";
        }
}

void printToPdf(report::Report &r, const QString &file)
{
    r.deviceType = report::DeviceType::PdfFile;
    r.pdfFileName = file;
    ASSERT_TRUE(r.print());
}

class FiguresWhole : public ::testing::Test {
protected:
    QString pdf(const QString &name)
    {
        const QByteArray keep = qgetenv("LAYOUT_FIGURES_PDF_DIR");   // to look at the pages
        return keep.isEmpty() ? dir_.filePath(name + QStringLiteral(".pdf")) : QString::fromLocal8Bit(keep) + QLatin1Char('/') + name + QStringLiteral(".pdf");
    }
    QTemporaryDir dir_;
};

TEST_F(FiguresWhole, EveryEst03Layout)
{
    for (int l = 0; l <= static_cast<int>(est03::Est03Layout::Almoxarifado); ++l) {
        const auto layout = static_cast<est03::Est03Layout>(l);
        const QString name = est03::layoutNames(layout).report;
        SCOPED_TRACE(name.toStdString());
        MemoryPipeline probes[3];
        auto probe = est03::buildLayout(layout, {&probes[0], &probes[1], &probes[2]});
        std::map<DataPipeline *, std::map<QString, bool>> fields;
        collectFields(*probe, fields);
        std::unique_ptr<MemoryPipeline> rows[3];
        for (int i = 0; i < 3; ++i)
            rows[i] = bigRows(fields[&probes[i]]);
        auto r = est03::buildLayout(layout, {rows[0].get(), rows[1].get(), rows[2].get()});
        printToPdf(*r, pdf(name));
        expectFiguresWholeAndApart(pdf(name));
    }
}

TEST_F(FiguresWhole, TheEst024Layout)
{
    MemoryPipeline probes[4];
    auto probe = est024::buildRelatorio({&probes[0], &probes[1], &probes[2], &probes[3]});
    std::map<DataPipeline *, std::map<QString, bool>> fields;
    collectFields(*probe, fields);
    std::unique_ptr<MemoryPipeline> rows[4];
    for (int i = 0; i < 4; ++i)
        rows[i] = bigRows(fields[&probes[i]]);
    auto r = est024::buildRelatorio({rows[0].get(), rows[1].get(), rows[2].get(), rows[3].get()});
    printToPdf(*r, pdf(QStringLiteral("est024")));
    expectFiguresWholeAndApart(pdf(QStringLiteral("est024")));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
