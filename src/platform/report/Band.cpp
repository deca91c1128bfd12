/*
 * Bands own their elements: adopt points each element back at its band, and points a sub-report's
 * inner report at the sub-report element. DBCalc keeps its sum as whole millionths in an integer.
 */
#include "Band.h"
#include "Report.h"
#include <cmath>

namespace novra::report {

Band::Band(BandKind kind, Report &owner, Group *group) : kind_(kind), owner_(owner), group_(group) {}

Band::~Band() = default;

void Band::adopt(std::unique_ptr<Element> e)
{
    e->band_ = this;
    if (auto *sub = dynamic_cast<SubReport *>(e.get()))
        sub->report().parent_ = sub;
    elements_.push_back(std::move(e));
}

Element *Band::findElement(const QString &name) const
{
    for (const auto &e : elements_)
        if (e->name.compare(name, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

SubReport::SubReport(QString name)
    : Element(ElementKind::SubReport, std::move(name)), report_(std::make_unique<Report>(this->name))
{
}

SubReport::~SubReport() = default;

} // namespace novra::report

namespace novra::report {

void DBCalc::reset()
{
    micros_ = 0;
    outOfRange_ = 0;
}

void DBCalc::add(double v)
{
    // Summing integers keeps decimal amounts exact: 0.1 added three times gives 300000 millionths,
    // so value() returns 0.3. A value too large or not finite goes to the double outOfRange_
    // instead.
    constexpr double kLimit = 4e15;   // keeps the running sum far from the int64 range
    const double scaled = std::round(v * 1e6);
    if (std::isfinite(scaled) && std::abs(scaled) < kLimit && std::abs(double(micros_)) < kLimit)
        micros_ += std::int64_t(scaled);
    else
        outOfRange_ += v;
}

double DBCalc::value() const
{
    return double(micros_) / 1e6 + outOfRange_;
}

} // namespace novra::report
