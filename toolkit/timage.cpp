/*
 * Shows a picture scaled to an IconSize square at the top left, whatever the picture's own size or
 * proportions.
 */
#include "toolkit/timage.h"

#include <QPainter>

namespace tempolumen::toolkit {

TImage::TImage(QWidget* parent) : TControl(parent) {}

void TImage::setPicture(const QPixmap& picture) {
    picture_ = picture;
    if (autoSize_) {
        resize(IconSize, IconSize);
    }
    update();
}

void TImage::setAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    // Without a picture the resize waits for setPicture; switching autoSize off leaves the current
    // size alone.
    if (autoSize_ && !picture_.isNull()) {
        resize(IconSize, IconSize);
    }
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmap(QRect(0, 0, IconSize, IconSize), picture_);
}

} // namespace tempolumen::toolkit
