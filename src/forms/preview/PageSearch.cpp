#include "forms/preview/PageSearch.h"

#include "platform/report/ScreenDevice.h"
#include "platform/ui/EventGuard.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace novra::forms {

using novra::ui::connectGuarded;
using novra::ui::Outcome;
using novra::ui::runGuarded;

namespace {

bool hasPageCountText(const report::Page &page)
{
    return std::any_of(page.items.begin(), page.items.end(), [](const report::PageItem &item) {
        const auto *t = std::get_if<report::TextItem>(&item);
        return t && t->dynamic != report::TextItem::Dynamic::None;
    });
}

} // namespace

PageSearch::PageSearch(QObject *parent) : QObject(parent) {}

PageSearch::~PageSearch() = default;

void PageSearch::setDevice(report::ScreenDevice *device)
{
    if (device_)
        device_->disconnect(this);
    device_ = device;
    if (device_) {
        connectGuarded(device, &report::ScreenDevice::pageAdded, this, [this](int count) { onPagesAdded(count); });
        connectGuarded(device, &report::ScreenDevice::finished, this, [this] { onFinished(); });
    }
    clear();
}

void PageSearch::clear()
{
    query_.clear();
    pattern_ = report::TextPattern();
    restart(0, 0);
}

void PageSearch::start(const QString &query, int fromPage)
{
    query_ = query;
    pattern_ = report::TextPattern(query);
    restart(std::max(0, fromPage - 1), 0);
}

void PageSearch::restart(int fromPage, int ordinal)
{
    before_.assign(1, 0);
    current_ = -1;
    waiting_ = active() ? Waiting::FirstFrom : Waiting::None;
    fromPage_ = fromPage;
    fromOrdinal_ = ordinal;
    complete_ = false;
    provisional_ = false;
    emit progress();
    schedule();
}

// Starts over, coming back to the current match's place once its page is
// searched again, or going on to where a waiting Next or Previous was headed.
void PageSearch::restartHere()
{
    const Waiting waiting = waiting_;
    if (current_ < 0)
        restart(fromPage_, fromOrdinal_);
    else
        restart(pageOf(current_) - 1, indexOnPage(current_) + (waiting == Waiting::Next ? 1 : 0));
    if (waiting == Waiting::Last)
        waiting_ = Waiting::Last;
}

int PageSearch::pageOf(int match) const
{
    // The last page whose preceding count does not pass the match.
    const auto it = std::upper_bound(before_.begin(), before_.end(), match);
    return int(it - before_.begin());
}

int PageSearch::indexOnPage(int match) const
{
    return match - before_[size_t(pageOf(match) - 1)];
}

std::vector<report::TextMatch> PageSearch::matchesOn(int page) const
{
    if (!active() || !device_ || page < 1 || page > device_->pageCount())
        return {};
    report::Page texts;
    device_->pages().readTexts(page - 1, texts);
    return pattern_.find(texts, device_->totalPages());
}

void PageSearch::next()
{
    if (current_ < 0)
        return;   // the first match is still being looked for
    if (current_ + 1 < found())
        select(current_ + 1);
    else if (complete_)
        select(0);
    else
        waiting_ = Waiting::Next;
}

void PageSearch::previous()
{
    if (current_ < 0)
        return;
    if (current_ > 0)
        select(current_ - 1);
    else if (complete_)
        select(found() - 1);
    else
        waiting_ = Waiting::Last;
}

void PageSearch::select(int match)
{
    waiting_ = Waiting::None;
    current_ = match;
    emit currentChanged();
}

// Answers a navigation that was waiting for more pages to be searched.
void PageSearch::settle()
{
    const int scanned = int(before_.size()) - 1;
    switch (waiting_) {
    case Waiting::None:
        return;
    case Waiting::FirstFrom:
        // The first match at or after the place: that page's match of that
        // rank, else the first one on a later page.
        if (scanned > fromPage_ && found() > before_[size_t(fromPage_)] + fromOrdinal_)
            select(before_[size_t(fromPage_)] + fromOrdinal_);
        else if (complete_ && found() > 0)
            select(0);   // nothing from there on: the search wraps
        break;
    case Waiting::Next:
        if (found() > current_ + 1)
            select(current_ + 1);
        else if (complete_)
            select(0);
        break;
    case Waiting::Last:
        if (complete_ && found() > 0)
            select(found() - 1);
        break;
    }
    if (complete_)
        waiting_ = Waiting::None;
}

void PageSearch::schedule()
{
    if (scheduled_ || !active() || complete_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] { runSlice(); });
}

// Searches the next page; false when every page generated so far is done.
bool PageSearch::scanPage()
{
    const int page = int(before_.size()) - 1;
    if (page >= device_->pageCount())
        return false;
    device_->pages().readTexts(page, scratch_);
    const int total = device_->totalPages();
    if (total == 0 && !provisional_)
        provisional_ = hasPageCountText(scratch_);
    before_.push_back(before_.back() + pattern_.count(scratch_, total));
    settle();
    return true;
}

void PageSearch::runSlice()
{
    scheduled_ = false;
    if (!active() || complete_ || !device_)
        return;
    QElapsedTimer clock;
    clock.start();
    const int shown = current_;
    bool caughtUp = false;
    // A match just made current ends the slice, so it shows at once.
    const Outcome outcome = runGuarded(this, [&] {
        do
            caughtUp = !scanPage();
        while (!caughtUp && current_ == shown && clock.elapsed() < sliceMs);
        if (caughtUp && !device_->running()) {
            complete_ = true;
            settle();
        }
    });
    if (outcome != Outcome::Completed) {
        // A page that cannot be read ends the search with what was found.
        complete_ = true;
        waiting_ = Waiting::None;
    }
    emit progress();
    if (!caughtUp)
        schedule();
}

void PageSearch::onPagesAdded(int count)
{
    if (!active())
        return;
    if (count <= int(before_.size()) - 1) {
        restartHere();   // a new generation: the pages searched are gone
        return;
    }
    schedule();
}

void PageSearch::onFinished()
{
    if (!active() || !device_)
        return;
    const int scanned = int(before_.size()) - 1;
    // Pages searched while their page count read "?" now show the number.
    if (device_->pageCount() < scanned || (provisional_ && device_->finishedNormally())) {
        restartHere();
        return;
    }
    schedule();
}

} // namespace novra::forms
