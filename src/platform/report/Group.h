#pragma once
// A group of a report: breaks whenever breakField changes between
// consecutive rows (in the pipeline's order). Groups nest in the order they
// were added (the first is the outermost). keepTogether starts the group on a
// new page when it would not fit in the rest of the page but fits on a fresh
// one; reprintOnNewPage repeats the header at the top of a page the group
// continues on.
#include "Band.h"
#include <QString>

namespace novra::report {

class Report;

class Group {
public:
    Group(Report &owner, QString name, QString breakField);
    ~Group();
    Group(const Group &) = delete;
    Group &operator=(const Group &) = delete;

    QString name;
    QString breakField;
    bool keepTogether = false;
    bool reprintOnNewPage = false;

    Band &header() { return header_; }
    Band &footer() { return footer_; }
    const Band &header() const { return header_; }
    const Band &footer() const { return footer_; }
    Report &report() const { return owner_; }

private:
    Report &owner_;
    Band header_;
    Band footer_;
};

} // namespace novra::report
