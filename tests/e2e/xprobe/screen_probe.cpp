/*
 * Copies part of the screen through Qt and reads colours out of the copy. pixels() puts one box
 * round all its points, has area() grab that box once, and then looks up each point in the image.
 */
#include "screen_probe.h"

#include <QPixmap>
#include <QScreen>

#include <chrono>

ScreenProbe::ScreenProbe(QScreen* screen) : screen_(screen) {}

QImage ScreenProbe::area(const QRect& rect) const {
    const QRect clipped = rect.intersected(screen_->geometry());
    if (clipped.isEmpty()) {
        return {};
    }
    return screen_->grabWindow(0, clipped.x(), clipped.y(), clipped.width(), clipped.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

std::vector<QString> ScreenProbe::pixels(const std::vector<QPoint>& points) const {
    QRect box;
    for (const QPoint& p : points) {
        // A null box takes on the first point's rectangle; each point is 1x1 because an empty
        // rectangle would add nothing.
        box |= QRect(p, QSize(1, 1));
    }
    const QImage image = area(box);
    std::vector<QString> result;
    result.reserve(points.size());
    for (const QPoint& p : points) {
        const QPoint local = p - box.topLeft();
        // The placeholder keeps one entry per point, in the order given.
        if (image.isNull() || !image.rect().contains(local)) {
            result.push_back(QStringLiteral("------"));
            continue;
        }
        // The mask drops the alpha byte, and padding keeps leading zeros: pure green reads 00FF00.
        result.push_back(QStringLiteral("%1")
                             .arg(image.pixel(local) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                             .toUpper());
    }
    return result;
}

std::int64_t ScreenProbe::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
