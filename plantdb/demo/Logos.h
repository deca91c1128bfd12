#pragma once
// Small company logos drawn in code, so the plant needs no image files.
#include <QByteArray>

namespace novra::plantdb::demo {

// A 24-bit Windows bitmap: a steer's head in a disc over two colour bands.
QByteArray logoBmp(int width, int height);
// The same picture as a PNG (stored, uncompressed deflate blocks).
QByteArray logoPng(int width, int height);

} // namespace novra::plantdb::demo
