#include "Band.h"
#include "Report.h"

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
