/*
 * Turns generated report pages into the texts a reader would see, for tests to compare, and holds
 * the test program's entry point. generate runs a report to its end into a KeepPages sink. textsOf
 * resolves page-count texts and sorts every text item by page, then top, then left. textList and
 * lineList build on that order, and lineList merges items that share a top into one line. main
 * sets the number separators before any test runs.
 */
#include "ReportTestSupport.h"
#include "platform/db/FormatSettings.h"
#include "platform/report/ReportGenerator.h"
#include <QApplication>
#include <algorithm>
#include <gtest/gtest.h>

using namespace novra::report;

namespace reporttest {

std::vector<PlacedText> textsOf(const std::vector<Page> &pages, int pageCount)
{
    std::vector<PlacedText> out;
    for (const Page &p : pages)
        for (const PageItem &item : p.items)
            if (const auto *t = std::get_if<TextItem>(&item)) {
                QString text = t->text;
                // A zero or negative pageCount draws the count as "?", as on pages made before the
                // total is known.
                const QString count = pageCount > 0 ? QString::number(pageCount) : QStringLiteral("?");
                if (t->dynamic == TextItem::Dynamic::PageCount)
                    text = count;
                else if (t->dynamic == TextItem::Dynamic::PageNOfM)
                    text = t->text.arg(count);
                out.push_back({p.number, t->rect, text});
            }
    std::stable_sort(out.begin(), out.end(), [](const PlacedText &a, const PlacedText &b) {
        if (a.page != b.page)
            return a.page < b.page;
        // Tops within 0.01 of each other count as one row, so left decides; stable_sort keeps the
        // items' own order for exact ties.
        if (std::abs(a.rect.top() - b.rect.top()) > 0.01)
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    return out;
}

QStringList textList(const std::vector<Page> &pages, int pageCount)
{
    QStringList out;
    for (const PlacedText &t : textsOf(pages, pageCount))
        out << t.text;
    return out;
}

QStringList lineList(const std::vector<Page> &pages, int pageCount)
{
    QStringList out;
    int page = -1;
    double top = -1;
    for (const PlacedText &t : textsOf(pages, pageCount)) {
        // A line is compared against the top of its first item: tops 10.000, 10.005 and 10.012
        // give two lines, since 10.012 is 0.012 from 10.000.
        if (t.page != page || std::abs(t.rect.top() - top) > 0.01) {
            out << t.text;
            page = t.page;
            top = t.rect.top();
        } else {
            out.last() += QLatin1Char(' ') + t.text;
        }
    }
    return out;
}

bool inOrder(const QStringList &all, const QStringList &wanted, QString *missing)
{
    int at = 0;
    for (const QString &w : wanted) {
        // Searching resumes after the previous match, so a name repeated in wanted needs as many
        // separate occurrences in all.
        while (at < all.size() && all[at] != w)
            ++at;
        if (at == all.size()) {
            if (missing)
                *missing = w;
            return false;
        }
        ++at;
    }
    return true;
}

std::vector<Page> generate(Report &report)
{
    KeepPages sink;
    ReportGenerator gen(report, sink);
    gen.runToEnd();
    // The pages are moved out of the sink, which is local and dies here.
    return std::move(sink.pages);
}

novra::db::Variant num(double v) { return novra::db::Variant::dbl(v); }
novra::db::Variant txt(const char *s) { return novra::db::Variant::text(QString::fromUtf8(s)); }

} // namespace reporttest

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The plants' separators, whatever the machine running the tests uses.
    novra::db::FormatSettings::current().decimalSeparator = QLatin1Char(',');
    novra::db::FormatSettings::current().thousandSeparator = QLatin1Char('.');
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
