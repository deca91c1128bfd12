/*
 * Builds a group whose header and footer bands are bound to the owning report and to this group.
 */
#include "Group.h"

namespace novra::report {

Group::Group(Report &owner, QString name, QString breakField)
    : name(std::move(name)), breakField(std::move(breakField)), owner_(owner),
      header_(BandKind::GroupHeader, owner, this), footer_(BandKind::GroupFooter, owner, this)
{
}

Group::~Group() = default;

} // namespace novra::report
