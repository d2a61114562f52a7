#include "toolkit/components/timage.h"

#include <QPainter>

#include <cmath>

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
    if (autoSize_ && !picture_.isNull()) {
        resize(IconSize, IconSize);
    }
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    // An icon blown up by a whole number stays pixel-exact, each pixel a square block; any
    // other fit (the 64-pixel face into 32, fractional screen ratios) is filtered.
    const qreal devicePixels = IconSize * devicePixelRatioF();
    const qreal across = devicePixels / picture_.width();
    const qreal down = devicePixels / picture_.height();
    const bool wholeBlowUp =
        across >= 1 && down >= 1 && across == std::floor(across) && down == std::floor(down);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !wholeBlowUp);
    painter.drawPixmap(QRect(0, 0, IconSize, IconSize), picture_);
}

} // namespace tempolumen::toolkit
