/*
 * Paints a logo into RGB pixel rows in code and serialises them either as an uncompressed 24-bit
 * BMP or as a PNG whose zlib stream holds only stored deflate blocks. Both encoders start from
 * drawLogo and write multi-byte fields through the endian helpers. The PNG path adds a CRC-32 per
 * chunk and an Adler-32 over the filtered scanlines.
 */
#include "Logos.h"

#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <vector>

namespace novra::plantdb::demo {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Rows from top to bottom.
std::vector<Rgb> drawLogo(int w, int h)
{
    std::vector<Rgb> px(size_t(w) * size_t(h));
    const double cx = w / 2.0, cy = h / 2.0, radius = std::min(w, h) * 0.42;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgb c = y < h / 2 ? Rgb{0, 84, 147} : Rgb{0, 122, 61};   // blue over green
            const double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= radius * radius)
                c = Rgb{250, 246, 232};                                  // disc
            // a head with two horns
            const double hx = std::abs(dx) / radius, hy = dy / radius;
            if (hy > -0.35 && hy < 0.55 && hx < 0.32 - 0.25 * std::max(0.0, hy))
                c = Rgb{122, 62, 30};
            if (hy > -0.55 && hy < -0.35 && hx > 0.25 && hx < 0.75 - std::abs(hy + 0.45))
                c = Rgb{90, 90, 90};
            px[size_t(y) * size_t(w) + size_t(x)] = c;
        }
    }
    return px;
}

void put16(QByteArray &out, uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray &out, uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void put32be(QByteArray &out, uint32_t v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

uint32_t crc32(const QByteArray &data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : data) {
        crc ^= ch;
        // Bitwise reflected CRC-32; 0u - (crc & 1u) is all ones only when the low bit is set, so
        // the polynomial is XORed in just then.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void pngChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    // The length counts only the data, while the CRC covers the four type bytes plus the data.
    put32be(out, uint32_t(data.size()));
    QByteArray body(type, 4);
    body.append(data);
    out.append(body);
    put32be(out, crc32(body));
}

} // namespace

QByteArray logoBmp(int w, int h)
{
    const std::vector<Rgb> px = drawLogo(w, h);
    // BMP rows are padded to a multiple of 4 bytes: w = 5 gives 15 bytes, rounded up to 16.
    const int rowBytes = (w * 3 + 3) & ~3;
    const uint32_t imageSize = uint32_t(rowBytes * h);
    QByteArray out;
    out.append("BM", 2);
    // 54 is the 14-byte file header plus the 40-byte info header written below, so pixel data
    // starts right after them.
    put32(out, 54 + imageSize);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, uint32_t(w));
    put32(out, uint32_t(h));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, imageSize);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {   // bottom-up
        QByteArray row;
        for (int x = 0; x < w; ++x) {
            const Rgb &c = px[size_t(y) * size_t(w) + size_t(x)];
            row.append(char(c.b)).append(char(c.g)).append(char(c.r));
        }
        row.append(QByteArray(rowBytes - row.size(), '\0'));
        out.append(row);
    }
    return out;
}

QByteArray logoPng(int w, int h)
{
    const std::vector<Rgb> px = drawLogo(w, h);
    QByteArray raw;
    for (int y = 0; y < h; ++y) {
        raw.append('\0');   // filter: none
        for (int x = 0; x < w; ++x) {
            const Rgb &c = px[size_t(y) * size_t(w) + size_t(x)];
            raw.append(char(c.r)).append(char(c.g)).append(char(c.b));
        }
    }
    // zlib stream made of stored blocks
    QByteArray z;
    z.append(char(0x78)).append(char(0x01));
    uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521u;
        b = (b + a) % 65521u;
    }
    // The pos == 0 test emits one empty final block when raw is empty; otherwise blocks hold at
    // most 65535 bytes, so 70000 bytes become 65535 then 4465.
    for (qsizetype pos = 0; pos < raw.size() || pos == 0;) {
        const qsizetype n = std::min<qsizetype>(65535, raw.size() - pos);
        const bool last = pos + n >= raw.size();
        // Header byte 1 marks the final stored block; each block header then carries the
        // little-endian length and its complement.
        z.append(char(last ? 1 : 0));
        put16(z, uint16_t(n));
        put16(z, uint16_t(~uint16_t(n)));
        z.append(raw.mid(pos, n));
        pos += n;
        if (last)
            break;
    }
    put32be(z, (b << 16) | a);

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    put32be(ihdr, uint32_t(w));
    put32be(ihdr, uint32_t(h));
    // After width and height: bit depth 8, colour type 2 (RGB), then compression, filter and
    // interlace methods 0.
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    pngChunk(out, "IHDR", ihdr);
    pngChunk(out, "IDAT", z);
    pngChunk(out, "IEND", QByteArray());
    return out;
}

} // namespace novra::plantdb::demo
