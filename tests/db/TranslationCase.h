#pragma once
// A row of a translation table: Oracle text in, statements out.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Readable failures: QString as UTF-8 text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace translation {

struct Case {
    const char *label;
    const char *oracle;
    QStringList translated;
};

inline std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    std::string s = info.param.label;
    for (char &c : s)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

} // namespace translation
