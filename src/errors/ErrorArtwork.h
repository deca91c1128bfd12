#pragma once
// The two pictures of the error dialog, drawn here so the module ships no
// artwork files.
#include <QPixmap>

namespace novra::errors {

QPixmap errorBackground(int width, int height);   // white card with a navy frame and a soft band
QPixmap warningSymbol(int width, int height);     // amber triangle with an exclamation mark

} // namespace novra::errors
