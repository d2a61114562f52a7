#pragma once

#include <QPixmap>

namespace tempolumen::toolkit {

// A button picture as it is drawn: the colour of its bottom-left pixel becomes transparent.
QPixmap transparentByCorner(const QPixmap& picture);

} // namespace tempolumen::toolkit
