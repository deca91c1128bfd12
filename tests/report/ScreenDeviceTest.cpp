// Incremental generation for the screen: the first page is there before the
// last exists, the event loop runs between slices, cancel stops, errors go
// to the handler and the pages made so far stay.
#include "ReportTestSupport.h"
#include "platform/report/ReportGenerator.h"
#include "platform/report/ScreenDevice.h"
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace novra::report;
using namespace reporttest;
using novra::db::Variant;

namespace {

struct LongReport {
    MemoryPipeline rows{{QStringLiteral("N")}};
    Report r;
    explicit LongReport(int n)
    {
        for (int i = 0; i < n; ++i)
            rows.addRow({Variant::int32(i)});
        r.pipeline = &rows;
        r.pageHeader().heightMm = 8;
        r.pageHeader().add<Label>(QStringLiteral("h"), {0, 0, 40, 5}).caption = QStringLiteral("HDR");
        r.detail().heightMm = 5;
        r.detail().add<DBText>(QStringLiteral("n"), {0, 0, 30, 5}).dataField = QStringLiteral("N");
    }
};

// Runs the event loop until the device finishes (or 30 s pass).
void waitFinished(ScreenDevice &dev)
{
    if (!dev.running())
        return;
    QEventLoop loop;
    QObject::connect(&dev, &ScreenDevice::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(ReportGenerator, EachStepFinishesAtLeastOnePage)
{
    LongReport rep(600);
    KeepPages sink;
    ReportGenerator gen(rep.r, sink);
    gen.start();
    EXPECT_EQ(gen.pagesProduced(), 0);
    ASSERT_TRUE(gen.step());
    EXPECT_EQ(gen.pagesProduced(), 1);
    EXPECT_EQ(sink.pages.size(), 1u);
    EXPECT_LT(gen.rowsProcessed(), 600);
    EXPECT_EQ(gen.pageCount(), 0);     // not known yet
    int steps = 1;
    while (gen.step())
        ++steps;
    EXPECT_TRUE(gen.done());
    EXPECT_EQ(gen.rowsProcessed(), 600);
    EXPECT_EQ(gen.pageCount(), int(sink.pages.size()));
    EXPECT_GE(steps, gen.pageCount() - 1);
}

TEST(ReportGenerator, CancelStopsBeforeTheNextPage)
{
    LongReport rep(600);
    KeepPages sink;
    ReportGenerator gen(rep.r, sink);
    gen.start();
    gen.step();
    gen.step();
    gen.cancel();
    EXPECT_FALSE(gen.step());
    EXPECT_TRUE(gen.cancelled());
    EXPECT_FALSE(gen.done());
    EXPECT_EQ(sink.pages.size(), 2u);
}

TEST(ScreenDevice, FirstPageArrivesWhileTheRestIsStillGenerating)
{
    LongReport rep(4000);
    ScreenDevice dev(rep.r);
    // Short slices, so a fast machine still needs many of them.
    dev.sliceMs = 2;
    bool runningAtFirstPage = false;
    int ticks = 0;
    QObject::connect(&dev, &ScreenDevice::pageAdded, [&](int count) {
        if (count == 1) {
            runningAtFirstPage = dev.running();
        }
    });
    QStringList statuses;
    QObject::connect(&dev, &ScreenDevice::statusChanged, [&](const QString &s) { statuses << s; });
    // A timer that only fires when the event loop gets control.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(0);
    dev.start();
    EXPECT_EQ(dev.pageCount(), 0);    // nothing is generated before the loop runs
    waitFinished(dev);
    ticker.stop();
    ASSERT_TRUE(dev.finishedNormally());
    EXPECT_TRUE(runningAtFirstPage);
    EXPECT_GT(dev.pageCount(), 50);
    EXPECT_EQ(dev.totalPages(), dev.pageCount());
    EXPECT_GT(ticks, 3);              // the loop ran between slices
    EXPECT_EQ(statuses.last(), QStringLiteral("%1 página(s)").arg(dev.pageCount()));
    // Every row is on some page, once.
    int rows = 0;
    for (int i = 0; i < dev.pageCount(); ++i)
        for (const PageItem &item : dev.page(i).items)
            if (const auto *t = std::get_if<TextItem>(&item); t && t->text != QLatin1String("HDR"))
                ++rows;
    EXPECT_EQ(rows, 4000);
}

TEST(ScreenDevice, CancelKeepsThePagesMadeSoFar)
{
    LongReport rep(4000);
    ScreenDevice dev(rep.r);
    QObject::connect(&dev, &ScreenDevice::pageAdded, [&](int count) {
        if (count == 3)
            dev.cancel();
    });
    int finishedSignals = 0;
    QObject::connect(&dev, &ScreenDevice::finished, [&] { ++finishedSignals; });
    dev.start();
    waitFinished(dev);
    // Let any slice still queued run.
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_FALSE(dev.running());
    EXPECT_FALSE(dev.finishedNormally());
    EXPECT_EQ(dev.pageCount(), 3);
    EXPECT_EQ(dev.totalPages(), 0);
    EXPECT_EQ(finishedSignals, 1);
}

TEST(ScreenDevice, EventErrorGoesToTheHandlerAndPagesStay)
{
    LongReport rep(4000);
    rep.r.detail().beforePrint = [&](Band &) {
        if (rep.rows.value(QStringLiteral("N")).toInt32() == 500)
            throw std::runtime_error("ORA-01722: invalid number");
    };
    ScreenDevice dev(rep.r);
    QStringList errors;
    dev.errorHandler = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &ex) {
            errors << QString::fromUtf8(ex.what());
        }
    };
    dev.start();
    waitFinished(dev);
    EXPECT_EQ(errors, QStringList({"ORA-01722: invalid number"}));
    EXPECT_FALSE(dev.running());
    EXPECT_FALSE(dev.finishedNormally());
    EXPECT_GE(dev.pageCount(), 5);    // 500 rows made several pages before the error
    // It can be generated again from the start.
    rep.r.detail().beforePrint = nullptr;
    dev.generateAll();
    EXPECT_TRUE(dev.finishedNormally());
    EXPECT_GT(dev.pageCount(), 50);
}

} // namespace
