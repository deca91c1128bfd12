#pragma once
// Laid-out pages kept for drawing later: the preview's pages, printing from
// the preview, and page N of M, which can only be drawn once the count is
// known. Pages are kept encoded, a few dozen bytes per text; past
// memoryLimit bytes they move to a temporary file, so a report of thousands
// of pages holds little memory.
//
//   PageStore pages;
//   ReportGenerator gen(report, pages);
//   gen.runToEnd();
//   for (int i = 0; i < pages.count(); ++i)
//       paintPage(painter, pages.page(i), pixelsPerMm, {}, pages.count());
#include "PageSink.h"
#include <QByteArray>
#include <QHash>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace novra::report {

class PageStore : public PageSink {
public:
    static constexpr qint64 kDefaultMemoryLimit = 32LL << 20;

    explicit PageStore(qint64 memoryLimit = kDefaultMemoryLimit);
    ~PageStore() override;
    PageStore(const PageStore &) = delete;
    PageStore &operator=(const PageStore &) = delete;

    // Throws std::runtime_error when the temporary file cannot be written.
    void addPage(Page &&page) override;
    void clear();

    int count() const { return int(entries_.size()); }
    // Decoded page (0-based); the reference stays valid until the next call.
    const Page &page(int index) const;
    // Only the texts of a page (0-based), into out; leaves page()'s copy alone,
    // so a search running through the pages does not disturb the viewer.
    void readTexts(int index, Page &out) const;
    QSizeF pageSizeMm(int index) const;

    qint64 encodedBytes() const { return end_; }
    bool spilled() const { return file_ != nullptr; }

private:
    struct Entry {
        qint64 offset;
        qint64 size;
        QSizeF sizeMm;
    };
    void encode(const Page &page, QByteArray &out);
    void decode(const char *data, qint64 size, Page &out, bool textsOnly) const;
    void read(int index, Page &out, bool textsOnly) const;
    void append(const QByteArray &bytes);

    qint64 memoryLimit_;
    std::vector<Entry> entries_;
    QByteArray memory_;                     // the pages while they are few
    std::unique_ptr<QTemporaryFile> file_;  // all of them once they are many
    qint64 end_ = 0;
    QByteArray scratch_;
    std::vector<const FontStyle *> fonts_;
    QHash<const FontStyle *, quint16> fontIndex_;
    std::vector<QImage> images_;            // a logo on every page is kept once
    QHash<qint64, quint32> imageIndex_;
    mutable Page cached_;
    mutable int cachedIndex_ = -1;
    mutable QByteArray readBuffer_;
};

} // namespace novra::report
