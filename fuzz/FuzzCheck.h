#pragma once
// Stops the fuzzer with a readable reason when a property does not hold.
#include <QString>
#include <cstdio>
#include <cstdlib>

inline void check(bool ok, const char *what, const QString &detail = {})
{
    if (!ok) {
        std::fprintf(stderr, "property failed: %s %s\n", what, detail.toUtf8().constData());
        std::abort();
    }
}
