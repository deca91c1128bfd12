#pragma once
// Drives a preview window inside its modal loop: runPreview runs body once
// the window shows and has started generating, and closes the window
// afterwards whatever body did, so a failed check never leaves it open.
#include "forms/F_Preview.h"
#include "platform/report/Report.h"
#include "platform/report/ScreenDevice.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace preview_test {

inline int runPreview(novra::forms::TF_Preview &w, novra::report::Report &report, const std::function<void()> &body)
{
    bool ran = false;
    QTimer::singleShot(0, &w, [&] {
        ran = true;
        if (QTest::qWaitFor([&] { return w.isVisible() && w.Executed && w.isActiveWindow(); }, 10000))
            body();
        else
            ADD_FAILURE() << "the preview did not open and start generating";
        if (w.isVisible())
            w.close();
    });
    const int rc = w.Execute(report);
    EXPECT_TRUE(ran);
    return rc;
}

inline bool waitFinished(novra::forms::TF_Preview &w)
{
    return QTest::qWaitFor([&] { return w.screenDevice() && !w.screenDevice()->running(); }, 60000);
}

} // namespace preview_test
