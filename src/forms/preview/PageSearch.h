#pragma once
// Finds a text in the pages of a screen device, in slices from the event
// loop, so a report of thousands of pages never freezes the window; pages
// that are still being generated are searched as they arrive. Matches are
// numbered in page order, and in reading order inside a page; only the count
// per page is kept, the matches of one page are worked out when it is shown.
//
//   PageSearch search;
//   search.setDevice(&device);
//   connect(&search, &PageSearch::currentChanged, ...);  // show pageOf(current())
//   search.start(QStringLiteral("acem"), viewer.absolutePageNo());
//   search.next();
#include "platform/report/TextSearch.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

namespace novra::report {
class ScreenDevice;
}

namespace novra::forms {

class PageSearch : public QObject {
    Q_OBJECT
public:
    explicit PageSearch(QObject *parent = nullptr);
    ~PageSearch() override;

    void setDevice(report::ScreenDevice *device);   // not owned; clears the search

    // Searches from the first page; the first match on fromPage (1-based) or
    // after it becomes current, else the very first one. An empty query clears.
    void start(const QString &query, int fromPage = 1);
    void clear();

    const QString &query() const { return query_; }
    bool active() const { return !pattern_.isEmpty(); }
    // Every page searched and the report generated to its end (or stopped).
    bool complete() const { return complete_; }
    int found() const { return before_.back(); }    // so far
    int current() const { return current_; }         // 0-based; -1 when none
    int pageOf(int match) const;                     // 1-based
    int indexOnPage(int match) const;                // among the matches of its page

    // The matches of one page (1-based) as drawn now, in reading order.
    std::vector<report::TextMatch> matchesOn(int page) const;

    // After the last match, next() goes back to the first once the search is
    // complete; until then it waits for the next one to be found. previous()
    // from the first waits likewise for the last.
    void next();
    void previous();

    int sliceMs = 15;   // work per slice before the event loop runs again (one page at least)

signals:
    void progress();          // found() or complete() changed
    void currentChanged();    // a match to show

private:
    enum class Waiting { None, FirstFrom, Next, Last };
    void restart(int fromPage, int ordinal);
    void restartHere();
    void schedule();
    void runSlice();
    bool scanPage();
    void settle();
    void select(int match);
    void onPagesAdded(int count);
    void onFinished();

    QPointer<report::ScreenDevice> device_;
    QString query_;
    report::TextPattern pattern_;
    std::vector<int> before_{0};   // before_[p]: matches on the pages before page p (0-based)
    int current_ = -1;
    Waiting waiting_ = Waiting::None;
    int fromPage_ = 0;             // 0-based, for Waiting::FirstFrom
    int fromOrdinal_ = 0;          // keeps the place on that page through a restart
    bool complete_ = false;
    bool provisional_ = false;     // page-count texts searched before the count was known
    bool scheduled_ = false;
    mutable report::Page scratch_;
};

} // namespace novra::forms
