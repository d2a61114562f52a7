#include "toolkit/components/glyph.h"

#include <QBitmap>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace tempolumen::toolkit {

QPixmap transparentByCorner(const QPixmap& picture) {
    if (picture.isNull()) {
        return picture;
    }
    const QColor background = picture.toImage().pixelColor(0, picture.height() - 1);
    if (background.alpha() != 255) {
        return picture; // already transparent there
    }
    QPixmap result = picture;
    result.setMask(picture.createMaskFromColor(background, Qt::MaskInColor));
    return result;
}

QPixmap loadPicture(const QString& path) {
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    // Even with the format named, a reader that may detect formats asks every plugin first.
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace tempolumen::toolkit
