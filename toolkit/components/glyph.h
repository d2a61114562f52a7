#pragma once

#include <QPixmap>

namespace tempolumen::toolkit {

// A button picture as it is drawn: the colour of its bottom-left pixel becomes transparent.
QPixmap transparentByCorner(const QPixmap& picture);

// A picture file, read by the reader its name's suffix names (".xpm"): asking every image
// format plugin whether it can read the file would load them all at start-up.
QPixmap loadPicture(const QString& path);

} // namespace tempolumen::toolkit
