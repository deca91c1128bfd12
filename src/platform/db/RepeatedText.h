#pragma once
// Sorted results repeat their texts row after row (a product's description,
// a chamber's name): the previous row's string is shared, not decoded again.
#include "Variant.h"

#include <QByteArray>
#include <cstring>

namespace novra::db {

struct RepeatedText {
    QByteArray utf8;
    Variant value;

    bool matches(const char *p, qsizetype n) const
    {
        return !value.isNull() && n == utf8.size() && std::memcmp(p, utf8.constData(), size_t(n)) == 0;
    }
    void remember(const char *p, qsizetype n, const Variant &v)
    {
        if (v.kind() != VariantKind::Text) {
            value = Variant();
            return;
        }
        utf8 = QByteArray(p, n);
        value = v;
    }
};

} // namespace novra::db
