// Build-time tool: renders the program's scalable icon as the PNGs of the icon theme, so
// resources/tempolumen.svg stays the one source of every icon size.
// Usage: icon_to_png <picture.svg> <size> <output.png> [<size> <output.png> ...]
//
// Plain scaling puts the frame's edges between pixels at most sizes (its outer edge spans 23 of
// the 32 design units in height), which blurs a frame one or two pixels wide. So each size is
// rendered with the element "frame" stretched by under a pixel until its outer edges lie on pixel
// boundaries. At whole multiples of kGridSize the frame's inner edges then lie on them too; at the
// other sizes they lie inside a pixel, so there each pixel on an edge of the frame takes the one
// colour that covers most of it, as in the hand-drawn 32 x 32 XPM. The lamps stay antialiased,
// which keeps them round at a few pixels across.

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

const QString kFrame = QStringLiteral("frame");
constexpr int kGridSize = 32;  // pixels at which one design unit is one pixel
constexpr int kSubpixels = 16; // per pixel and axis

struct Fit {
    double x0, y0, xScale, yScale; // pixel = start + (unit - view start) * scale

    QRectF map(const QRectF& units, const QRectF& view) const {
        return {x0 + (units.x() - view.x()) * xScale, y0 + (units.y() - view.y()) * yScale,
                units.width() * xScale, units.height() * yScale};
    }
};

// The mapping from design units to an image of `size` pixels that puts the frame's outer edges on
// whole pixels.
Fit gridFitted(const QSvgRenderer& picture, int size) {
    const QRectF view = picture.viewBoxF();
    const QRectF frame = picture.boundsOnElement(kFrame);
    const auto fit = [size](double viewStart, double viewLength, double start, double end) {
        const double plain = size / viewLength;
        const double to0 = std::round((start - viewStart) * plain);
        const double to1 = std::round((end - viewStart) * plain);
        const double scale = (to1 - to0) / (end - start);
        return std::pair{to0 - (start - viewStart) * scale, scale};
    };
    const auto [x0, xScale] = fit(view.x(), view.width(), frame.left(), frame.right());
    const auto [y0, yScale] = fit(view.y(), view.height(), frame.top(), frame.bottom());
    return {x0, y0, xScale, yScale};
}

// The whole picture, or one element of it, at kSubpixels times the size.
QImage renderFine(QSvgRenderer& picture, int size, const QString& element = {}) {
    QImage image(size * kSubpixels, size * kSubpixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(kSubpixels, kSubpixels);
    const Fit fit = gridFitted(picture, size);
    const QRectF view = picture.viewBoxF();
    if (element.isEmpty()) {
        picture.render(&painter, fit.map(view, view));
    } else {
        picture.render(&painter, element, fit.map(picture.boundsOnElement(element), view));
    }
    return image;
}

// The colours of the kSubpixels x kSubpixels block behind pixel (x, y), any transparent one as 0.
QHash<QRgb, int> colours(const QImage& fine, int x, int y) {
    QHash<QRgb, int> count;
    for (int j = 0; j < kSubpixels; ++j) {
        const auto* row = reinterpret_cast<const QRgb*>(fine.constScanLine(y * kSubpixels + j));
        for (int i = 0; i < kSubpixels; ++i) {
            const QRgb colour = row[x * kSubpixels + i];
            ++count[qAlpha(colour) == 0 ? 0 : colour];
        }
    }
    return count;
}

QRgb mostCovering(const QHash<QRgb, int>& count) {
    // Ties go to the lower value, so the result does not depend on the hash order.
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (it.value() > bestCount || (it.value() == bestCount && it.key() < best)) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

QRgb average(const QHash<QRgb, int>& count) {
    double a = 0, r = 0, g = 0, b = 0; // premultiplied
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        a += qAlpha(it.key()) * it.value();
        r += qRed(it.key()) * it.value();
        g += qGreen(it.key()) * it.value();
        b += qBlue(it.key()) * it.value();
    }
    constexpr double n = kSubpixels * kSubpixels;
    return qRgba(int(std::lround(r / n)), int(std::lround(g / n)), int(std::lround(b / n)),
                 int(std::lround(a / n)));
}

QImage renderIcon(QSvgRenderer& picture, int size) {
    const QImage fine = renderFine(picture, size);
    const QImage frameOnly = size % kGridSize != 0 ? renderFine(picture, size, kFrame) : QImage();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QHash<QRgb, int> count = colours(fine, x, y);
            const bool onFrameEdge = !frameOnly.isNull() && colours(frameOnly, x, y).size() > 1;
            image.setPixel(x, y, onFrameEdge ? mostCovering(count) : average(count));
        }
    }
    // Full RGBA keeps the transparent margin without a palette.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr,
                     "usage: %s <picture.svg> <size> <output.png> [<size> <output.png> ...]\n",
                     argv[0]);
        return 2;
    }
    QSvgRenderer picture(QString::fromLocal8Bit(argv[1]));
    if (!picture.isValid()) {
        std::fprintf(stderr, "icon_to_png: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!picture.elementExists(kFrame)) {
        std::fprintf(stderr, "icon_to_png: %s has no element with id \"frame\"\n", argv[1]);
        return 1;
    }
    for (int arg = 2; arg < argc; arg += 2) {
        char* end = nullptr;
        const long size = std::strtol(argv[arg], &end, 10);
        if (*end != '\0' || size < 1 || size > 1024) {
            std::fprintf(stderr, "icon_to_png: '%s' is not a size from 1 to 1024\n", argv[arg]);
            return 2;
        }
        if (!renderIcon(picture, static_cast<int>(size))
                 .save(QString::fromLocal8Bit(argv[arg + 1]), "PNG")) {
            std::fprintf(stderr, "icon_to_png: cannot write %s\n", argv[arg + 1]);
            return 1;
        }
    }
    return 0;
}
