// Field values of the current row.
#include "GeneratorImpl.h"

namespace novra::report {

bool sameValue(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.isNumeric() && b.isNumeric())
        return a.toDouble() == b.toDouble();
    if (a.kind() == novra::db::VariantKind::DateTime && b.kind() == novra::db::VariantKind::DateTime)
        return a.toDateTime() == b.toDateTime();
    return a.toString() == b.toString();
}

bool isZero(const Variant &v)
{
    return v.isNull() || (v.isNumeric() && v.toDouble() == 0.0);
}

Variant ReportGenerator::Impl::field(Level &L, const void *key, DataPipeline *explicitPipe, const QString &name)
{
    DataPipeline *p = explicitPipe ? explicitPipe : L.pipe;
    if (!p || name.isEmpty())
        return {};
    auto it = L.fieldCache.find(key);
    if (it != L.fieldCache.end())
        return p->value(*it);
    // A field not found is not remembered: its query may be closed now
    // and opened by a later event.
    const int idx = p->fieldIndex(name);
    if (idx < 0)
        return {};
    L.fieldCache.insert(key, idx);
    return p->value(idx);
}

} // namespace novra::report
