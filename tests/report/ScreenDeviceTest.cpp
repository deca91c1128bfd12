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
    // Slices end by pages made, never by the clock: the count of slices is
    // the same on any machine.
    dev.sliceMs = 1000000;
    dev.slicePages = 1;
    bool runningAtFirstPage = false;
    int slicesAtFirstPage = 0;
    int ticks = 0;
    QObject::connect(&dev, &ScreenDevice::pageAdded, [&](int count) {
        if (count == 1) {
            runningAtFirstPage = dev.running();
            slicesAtFirstPage = dev.slicesRun();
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
    EXPECT_EQ(slicesAtFirstPage, 1);  // the first page is handed over by the first slice
    EXPECT_GT(dev.pageCount(), 50);
    EXPECT_GE(dev.slicesRun(), dev.pageCount());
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

// One main row whose detail holds a four-column sub-report of `lines` labels.
struct LongLabelList {
    MemoryPipeline products{{QStringLiteral("PRODUTO")}};
    MemoryPipeline labels{{QStringLiteral("NUMERO_CAIXA")}};
    Report r;
    int labelEvents = 0;
    explicit LongLabelList(int lines)
    {
        products.addRow({txt("P1")});
        products.addRow({txt("P2")});
        for (int i = 0; i < lines; ++i)
            labels.addRow({Variant::int32(100000 + i)});
        r.pipeline = &products;
        r.pageHeader().heightMm = 8;
        r.pageFooter().heightMm = 6;
        auto &pg = r.pageFooter().add<SystemVariable>(QStringLiteral("pg"), {0, 0, 40, 5});
        pg.variable = SystemVariableKind::PageNOfM;
        r.detail().heightMm = 10;
        r.detail().dynamicHeight = true;
        r.detail().add<DBText>(QStringLiteral("prod"), {0, 0, 30, 4}).dataField = QStringLiteral("PRODUTO");
        auto &list = r.detail().add<SubReport>(QStringLiteral("ppSRL"), {0, 5, 196, 4});
        list.columnPositionsMm = {6.35, 55.674, 104.999, 154.323};
        list.report().pipeline = &labels;
        list.report().detail().heightMm = 4;
        list.report().detail().add<DBText>(QStringLiteral("cx"), {0, 0, 40, 4}).dataField = QStringLiteral("NUMERO_CAIXA");
        list.report().detail().beforePrint = [this](Band &) { ++labelEvents; };
        // Only the first product lists its labels.
        r.detail().beforePrint = [this, &list](Band &) { list.visible = products.value(QStringLiteral("PRODUTO")).toString() == QLatin1String("P1"); };
    }
};

TEST(ReportGenerator, LongSubReportYieldsBetweenItsLines)
{
    LongLabelList rep(50000);
    KeepPages sink;
    ReportGenerator gen(rep.r, sink);
    gen.start();
    // Each step stops after 100 lines, inside the one main row.
    ASSERT_TRUE(gen.step(100));
    EXPECT_EQ(rep.labelEvents, 100);
    EXPECT_EQ(gen.rowsProcessed(), 0);
    EXPECT_TRUE(sink.pages.empty());
    int steps = 1;
    while (sink.pages.empty() && gen.step(100))
        ++steps;
    // 4 columns of 4 mm lines: the first page holds some 260 labels.
    EXPECT_EQ(sink.pages.size(), 1u);
    EXPECT_LE(steps, 3);
    EXPECT_LT(rep.labelEvents, 400);
    long long walked = gen.rowsWalked();
    while (gen.step(100)) {
        EXPECT_LE(gen.rowsWalked() - walked, 100);
        walked = gen.rowsWalked();
    }
    ASSERT_TRUE(gen.done());
    EXPECT_EQ(rep.labelEvents, 50000);
    EXPECT_EQ(gen.rowsWalked(), 50000 + 2);
    EXPECT_EQ(gen.rowsProcessed(), 2);
    // The second product prints right after the last label.
    const QStringList last = textList({sink.pages.back()}, gen.pageCount());
    EXPECT_TRUE(inOrder(last, {"149999", "P2", QStringLiteral("%1/%1").arg(gen.pageCount())}));
}

TEST(ScreenDevice, ClosingDuringALongSubReportStopsIt)
{
    LongLabelList rep(50000);
    ScreenDevice dev(rep.r);
    dev.slicePages = 1;
    bool firstPageWhileRunning = false;
    QObject::connect(&dev, &ScreenDevice::pageAdded, [&](int count) {
        if (count == 1)
            firstPageWhileRunning = dev.running();
    });
    dev.start();
    QEventLoop loop;
    QObject::connect(&dev, &ScreenDevice::pageAdded, &loop, [&](int count) {
        if (count == 3)
            loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(dev.pageCount(), 3);
    EXPECT_TRUE(firstPageWhileRunning);
    dev.cancel();
    const int walked = rep.labelEvents;
    EXPECT_LT(walked, 50000 / 10);
    // Nothing runs once cancelled, however long the loop turns.
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(rep.labelEvents, walked);
    EXPECT_FALSE(dev.running());
    EXPECT_FALSE(dev.finishedNormally());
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
