#pragma once
// Runs a screen device's generation in an event loop, as the preview does,
// until it finishes or is cancelled; an error of its events leaves here.
#include "platform/report/ScreenDevice.h"

#include <QEventLoop>
#include <exception>

namespace est03_bench {

inline void runScreen(novra::report::ScreenDevice &device)
{
    device.errorHandler = [](std::exception_ptr e) { std::rethrow_exception(e); };
    QEventLoop loop;
    QObject::connect(&device, &novra::report::ScreenDevice::finished, &loop, &QEventLoop::quit);
    device.start();
    if (device.running())
        loop.exec();
}

} // namespace est03_bench
