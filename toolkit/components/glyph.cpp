#include "toolkit/components/glyph.h"

#include <QBitmap>
#include <QImage>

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

} // namespace tempolumen::toolkit
