#pragma once
// A band of a report: title, page header (every page), group header and
// footer, detail (once per row), summary (once at the end) and page footer.
// beforePrint runs each time the band is about to print, with the report's
// pipeline on the row the band belongs to (a group footer: the last row of
// the group being closed). A band with dynamicHeight grows to hold its
// stretching memos and sub-reports.
#include "Elements.h"
#include "platform/db/Variant.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace novra::report {

class Report;
class Group;

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

class Band {
public:
    Band(BandKind kind, Report &owner, Group *group = nullptr);
    ~Band();
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandKind kind() const { return kind_; }
    Report &report() const { return owner_; }
    Group *group() const { return group_; }

    QString name;
    double heightMm = 0;
    bool visible = true;
    bool dynamicHeight = false;
    std::function<void(Band &)> beforePrint;
    // Makes each printed row of the band a link (RowLink) carrying these
    // keys; asked after beforePrint, on the band's row. No keys: no link.
    // Rows a sub-report prints in columns are not links.
    std::function<std::vector<novra::db::Variant>(Band &)> linkKeys;

    template <class T>
    T &add(const QString &name, const QRectF &rectMm = {}) {
        auto e = std::make_unique<T>(name);
        e->rect = rectMm;
        T &ref = *e;
        adopt(std::move(e));
        return ref;
    }
    const std::vector<std::unique_ptr<Element>> &elements() const { return elements_; }
    Element *findElement(const QString &name) const;   // this band only, case-insensitive

private:
    void adopt(std::unique_ptr<Element> e);
    BandKind kind_;
    Report &owner_;
    Group *group_;
    std::vector<std::unique_ptr<Element>> elements_;
};

} // namespace novra::report
