/*
 * Keeps finished pages in a compact binary form and decodes them on request. addPage encodes a
 * page into scratch_, append stores the bytes in memory or, past memoryLimit_, in a temporary
 * file, and an Entry records each page's offset, size and paper size. Font pointers and images are
 * stored once in side tables and referenced by index, so decoding needs the same store that
 * encoded. page() decodes into one cached Page, while readTexts decodes into the caller's Page,
 * skipping everything but texts.
 */
#include "PageStore.h"
#include <QDir>
#include <QTemporaryFile>
#include <cstring>
#include <stdexcept>

namespace novra::report {

using novra::db::Variant;
using novra::db::VariantKind;

namespace {

// The tag values 0 to 4 are the item tags written into each item's bytes.
enum Tag : quint8 { TextTag, LineTag, ShapeTag, ImageTag, CheckBoxTag };

struct Writer {
    QByteArray &out;
    // Writes the value's raw bytes in host order; Reader::get reads them back the same way.
    template <class T> void put(T v) { out.append(reinterpret_cast<const char *>(&v), sizeof v); }
    void value(const Variant &v)
    {
        put(quint8(v.kind()));
        switch (v.kind()) {
        case VariantKind::Null:
            break;
        case VariantKind::Int16: case VariantKind::Int32: case VariantKind::Byte: case VariantKind::Bool:
        case VariantKind::Int8: case VariantKind::UInt16: case VariantKind::UInt32: case VariantKind::Int64:
            // Every whole-number kind and bool is widened to 64 bits; Reader::value narrows it
            // again by the stored kind.
            put(qint64(v.toInt64()));
            break;
        case VariantKind::UInt64:
            put(quint64(v.toString().toULongLong()));
            break;
        case VariantKind::Single: case VariantKind::Double: case VariantKind::Currency:
            put(v.toDouble());
            break;
        case VariantKind::DateTime:
            put(v.toDateTime());
            break;
        case VariantKind::Text:
            text(v.toString());
            break;
        case VariantKind::Blob: {
            const QByteArray bytes = v.toBlob();
            put(quint32(bytes.size()));
            out.append(bytes);
            break;
        }
        }
    }
    // Coordinates are stored as float, halving their size against double.
    void rect(const QRectF &r)
    {
        put(float(r.x()));
        put(float(r.y()));
        put(float(r.width()));
        put(float(r.height()));
    }
    void point(const QPointF &p)
    {
        put(float(p.x()));
        put(float(p.y()));
    }
    void text(const QString &s)
    {
        bool latin1 = true;
        for (QChar c : s)
            if (c.unicode() > 0xff) {
                latin1 = false;
                break;
            }
        // The head packs length and encoding: "abc" gives 3 << 1 | 1 = 7; a 3-character UTF-16
        // string gives 6.
        put(quint32(s.size()) << 1 | (latin1 ? 1u : 0u));
        if (latin1)
            out.append(s.toLatin1());
        else
            out.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    }
};

// Walks a page's bytes with a moving pointer; it does no bounds checks of its own, so callers give
// it only bytes written by Writer.
struct Reader {
    const char *at;
    template <class T> T get()
    {
        T v;
        // memcpy reads values at any alignment, since the fields are packed with no padding.
        std::memcpy(&v, at, sizeof v);
        at += sizeof v;
        return v;
    }
    QRectF rect()
    {
        const float x = get<float>(), y = get<float>(), w = get<float>(), h = get<float>();
        return QRectF(x, y, w, h);
    }
    QPointF point()
    {
        const float x = get<float>(), y = get<float>();
        return QPointF(x, y);
    }
    Variant value()
    {
        // The first byte names the kind, which decides how many bytes follow.
        const auto kind = VariantKind(get<quint8>());
        switch (kind) {
        case VariantKind::Null: return {};
        case VariantKind::Int16: return Variant::int16(int16_t(get<qint64>()));
        case VariantKind::Int32: return Variant::int32(int32_t(get<qint64>()));
        case VariantKind::Byte: return Variant::byte(uint8_t(get<qint64>()));
        case VariantKind::Bool: return Variant::boolean(get<qint64>() != 0);
        case VariantKind::Int8: return Variant::int8(int8_t(get<qint64>()));
        case VariantKind::UInt16: return Variant::uint16(uint16_t(get<qint64>()));
        case VariantKind::UInt32: return Variant::uint32(uint32_t(get<qint64>()));
        case VariantKind::Int64: return Variant::int64(get<qint64>());
        case VariantKind::UInt64: return Variant::uint64(get<quint64>());
        case VariantKind::Single: return Variant::single(float(get<double>()));
        case VariantKind::Double: return Variant::dbl(get<double>());
        case VariantKind::Currency: return Variant::currency(get<double>());
        case VariantKind::DateTime: return Variant::dateTime(get<double>());
        case VariantKind::Text: return Variant::text(text());
        case VariantKind::Blob: {
            const auto n = get<quint32>();
            QByteArray bytes(at, qsizetype(n));
            at += n;
            return Variant::blob(bytes);
        }
        }
        // A kind byte outside the switch decodes as a null value.
        return {};
    }
    QString text()
    {
        const quint32 head = get<quint32>();
        const int n = int(head >> 1);
        QString s;
        // The low bit of the head selects Latin-1 (one byte per character) or UTF-16 (two bytes).
        if (head & 1u) {
            s = QString::fromLatin1(at, n);
            at += n;
        } else {
            s = QString(reinterpret_cast<const QChar *>(at), n);
            at += qsizetype(n) * 2;
        }
        return s;
    }
};

} // namespace

PageStore::PageStore(qint64 memoryLimit) : memoryLimit_(memoryLimit) {}

PageStore::~PageStore() = default;

// Resets the store to empty; the font and image tables go too, because indexes are valid only for
// pages encoded since. Destroying the QTemporaryFile removes the file from disk.
void PageStore::clear()
{
    entries_.clear();
    memory_.clear();
    file_.reset();
    end_ = 0;
    fonts_.clear();
    fontIndex_.clear();
    images_.clear();
    imageIndex_.clear();
    cached_ = Page{};
    // Marks the cache empty so page() decodes again.
    cachedIndex_ = -1;
}

// A page's bytes, in the machine's own byte order (the file never outlives
// the process that wrote it); coordinates in mm as float, enough for a
// hundredth of a millimetre on any paper:
//
//   page      number:i32  orientation:u8  itemCount:u32  item*
//   text      tag=0 rect  font:u16  align:u8  dynamic:u8  string
//   line      tag=1 from:point  to:point  width:f32  color:u32 (ARGB)
//   shape     tag=2 rect  kind:u8  penWidth:f32  penColor:u32  filled:u8  brushColor:u32
//   image     tag=3 rect  image:u32
//   check box tag=4 rect  checked:u8
//   links     linkCount:u32, then per link: rect  keyCount:u16  value*
//   value     kind:u8 (VariantKind), then by kind: nothing (null), i64 (whole
//             numbers and bool), u64, f64 (fractions, currency, date-time),
//             string (text), or size:u32 and bytes (blob)
//
//   rect   = x:f32 y:f32 w:f32 h:f32      point = x:f32 y:f32
//   string = head:u32, then head>>1 characters: one byte each (Latin-1)
//            when head&1, else two bytes each (UTF-16)
//
// Fonts and images are indexes into fonts_ and images_, which the store
// keeps in memory: each distinct one is held once. The paper size is kept
// in the page's Entry, not in its bytes.
void PageStore::encode(const Page &page, QByteArray &out)
{
    Writer w{out};
    w.put(qint32(page.number));
    w.put(quint8(page.orientation));
    w.put(quint32(page.items.size()));
    for (const PageItem &item : page.items) {
        if (const auto *t = std::get_if<TextItem>(&item)) {
            // Fonts are keyed by pointer, which identifies a style because FontStyle pointers come
            // from internFont.
            auto it = fontIndex_.find(t->font);
            if (it == fontIndex_.end()) {
                // The index is the font's position in fonts_, so decode maps it straight back with
                // fonts_[index].
                it = fontIndex_.insert(t->font, quint16(fonts_.size()));
                fonts_.push_back(t->font);
            }
            w.put(quint8(TextTag));
            w.rect(t->rect);
            w.put(*it);
            w.put(quint8(t->align));
            w.put(quint8(t->dynamic));
            w.text(t->text);
        } else if (const auto *l = std::get_if<LineItem>(&item)) {
            w.put(quint8(LineTag));
            w.point(l->from);
            w.point(l->to);
            w.put(float(l->widthMm));
            w.put(quint32(l->color.rgba()));
        } else if (const auto *s = std::get_if<ShapeItem>(&item)) {
            w.put(quint8(ShapeTag));
            w.rect(s->rect);
            w.put(quint8(s->kind));
            w.put(float(s->penWidthMm));
            w.put(quint32(s->penColor.rgba()));
            // The filled flag is written separately because an invalid colour's rgba is still
            // written after it.
            w.put(quint8(s->brushColor.isValid()));
            w.put(quint32(s->brushColor.rgba()));
        } else if (const auto *i = std::get_if<ImageItem>(&item)) {
            // Copies of one QImage share a cacheKey, so a logo repeated on every page is added to
            // images_ once.
            auto it = imageIndex_.find(i->image.cacheKey());
            if (it == imageIndex_.end()) {
                it = imageIndex_.insert(i->image.cacheKey(), quint32(images_.size()));
                images_.push_back(i->image);
            }
            w.put(quint8(ImageTag));
            w.rect(i->rect);
            w.put(*it);
        } else if (const auto *c = std::get_if<CheckBoxItem>(&item)) {
            w.put(quint8(CheckBoxTag));
            w.rect(c->rect);
            w.put(quint8(c->checked));
        }
    }
    // Links follow all items, so a texts-only decode can stop before them.
    w.put(quint32(page.links.size()));
    for (const RowLink &link : page.links) {
        w.rect(link.rect);
        w.put(quint16(link.keys.size()));
        for (const Variant &key : link.keys)
            w.value(key);
    }
}

void PageStore::decode(const char *data, qint64 size, Page &out, bool textsOnly) const
{
    Reader r{data};
    out.items.clear();   // keeps its capacity for the next page
    out.number = r.get<qint32>();
    out.orientation = Orientation(r.get<quint8>());
    const quint32 n = r.get<quint32>();
    out.items.reserve(n);
    // The loop also stops at the end of the page's bytes, whatever the item count says.
    for (quint32 k = 0; k < n && r.at < data + size; ++k) {
        switch (r.get<quint8>()) {
        case TextTag: {
            TextItem t;
            t.rect = r.rect();
            // The font index resolves against this store's own fonts_ table.
            t.font = fonts_[r.get<quint16>()];
            t.align = HAlign(r.get<quint8>());
            t.dynamic = TextItem::Dynamic(r.get<quint8>());
            t.text = r.text();
            out.items.emplace_back(std::move(t));
            break;
        }
        case LineTag: {
            LineItem l;
            l.from = r.point();
            l.to = r.point();
            l.widthMm = r.get<float>();
            l.color = QColor::fromRgba(r.get<quint32>());
            if (!textsOnly)
                out.items.emplace_back(l);
            break;
        }
        case ShapeTag: {
            ShapeItem s;
            s.rect = r.rect();
            s.kind = ShapeKind(r.get<quint8>());
            s.penWidthMm = r.get<float>();
            s.penColor = QColor::fromRgba(r.get<quint32>());
            // Both brush fields are read even when unfilled, so the reader stays on the next
            // item's first byte.
            const bool filled = r.get<quint8>();
            const QRgb brush = r.get<quint32>();
            if (filled)
                s.brushColor = QColor::fromRgba(brush);
            if (!textsOnly)
                out.items.emplace_back(s);
            break;
        }
        case ImageTag: {
            ImageItem i;
            i.rect = r.rect();
            // The image index is read even for a texts-only decode, to step past it.
            const quint32 image = r.get<quint32>();
            if (!textsOnly) {
                i.image = images_[image];
                out.items.emplace_back(std::move(i));
            }
            break;
        }
        case CheckBoxTag: {
            CheckBoxItem c;
            c.rect = r.rect();
            c.checked = r.get<quint8>();
            if (!textsOnly)
                out.items.emplace_back(c);
            break;
        }
        }
    }
    // A texts-only decode leaves links empty and returns, since links sit at the end of the bytes.
    out.links.clear();
    if (textsOnly)
        return;
    const quint32 links = r.get<quint32>();
    out.links.reserve(links);
    for (quint32 k = 0; k < links; ++k) {
        RowLink link;
        link.rect = r.rect();
        const quint16 keys = r.get<quint16>();
        link.keys.reserve(keys);
        for (quint16 i = 0; i < keys; ++i)
            link.keys.push_back(r.value());
        out.links.push_back(std::move(link));
    }
}

void PageStore::append(const QByteArray &bytes)
{
    // The first time memory would pass the limit, everything held so far is copied to the
    // temporary file and memory is freed; every later page goes to the file. Example: with the 32
    // MiB default and 31.9 MiB held, a 200 KiB page triggers the move.
    if (!file_ && memory_.size() + bytes.size() > memoryLimit_) {
        // QTemporaryFile replaces the XXXXXX with a unique suffix.
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/novra-pages-XXXXXX"));
        if (!file->open() || file->write(memory_) != memory_.size())
            throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo temporário das páginas: %1")
                                         .arg(file->errorString()).toStdString());
        file_ = std::move(file);
        // The old page bytes start at file offset 0, so existing Entry offsets stay correct in the
        // file.
        memory_ = QByteArray();
    }
    if (file_) {
        // read() moves the file position, so writing first seeks back to end_.
        if ((file_->pos() != end_ && !file_->seek(end_)) || file_->write(bytes) != bytes.size())
            throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo temporário das páginas: %1")
                                         .arg(file_->errorString()).toStdString());
    } else {
        memory_.append(bytes);
    }
    // end_ counts bytes in either form, giving the offset of the next page.
    end_ += bytes.size();
}

void PageStore::addPage(Page &&page)
{
    // scratch_ is reused between pages so its buffer is allocated once.
    scratch_.clear();
    encode(page, scratch_);
    // The offset is taken before append, which moves end_.
    const Entry entry{end_, scratch_.size(), page.sizeMm};
    append(scratch_);
    // The entry is added only after append succeeds, so a throw leaves count() unchanged.
    entries_.push_back(entry);
}

void PageStore::read(int index, Page &out, bool textsOnly) const
{
    // at() throws std::out_of_range for an index outside 0..count() - 1.
    const Entry &e = entries_.at(size_t(index));
    if (file_) {
        // readBuffer_ is reused across reads so a run of reads allocates once.
        readBuffer_.resize(e.size);
        if (!file_->seek(e.offset) || file_->read(readBuffer_.data(), e.size) != e.size)
            throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo temporário das páginas: %1")
                                         .arg(file_->errorString()).toStdString());
        decode(readBuffer_.constData(), e.size, out, textsOnly);
    } else {
        decode(memory_.constData() + e.offset, e.size, out, textsOnly);
    }
    // The paper size comes from the Entry, not from the page's bytes.
    out.sizeMm = e.sizeMm;
}

const Page &PageStore::page(int index) const
{
    // Asking again for the cached page costs nothing and keeps the returned reference the same.
    if (index == cachedIndex_)
        return cached_;
    // The index is cleared first: if read throws, cached_ may be half decoded and must not be
    // returned later.
    cachedIndex_ = -1;
    read(index, cached_, false);
    cachedIndex_ = index;
    return cached_;
}

void PageStore::readTexts(int index, Page &out) const
{
    // Decodes into the caller's Page, so cached_ and the page() reference stay untouched.
    read(index, out, true);
}

QSizeF PageStore::pageSizeMm(int index) const
{
    // Reads the size from the Entry without decoding the page.
    return entries_.at(size_t(index)).sizeMm;
}

} // namespace novra::report
