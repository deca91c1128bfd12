#pragma once
// Pictures of the preview window's buttons, drawn rather than shipped so
// they stay sharp at any screen scale.
#include <QIcon>

namespace novra::forms::icons {

QIcon exitIcon();
QIcon printIcon();
QIcon findIcon();
QIcon exportIcon();
QIcon firstPageIcon();
QIcon priorPageIcon();
QIcon nextPageIcon();
QIcon lastPageIcon();

} // namespace novra::forms::icons
