// lamp_looks SCREEN_WIDTH SHOT.png...: each shot is the strip's client area as the X server
// shows it, in device pixels (the ratio is QT_SCALE_FACTOR's). For every lamp of every shot it
// prints "SHOT LAMP COLOUR same" when the box is exactly the painted look of the colour its
// centre shows (dark or one of the four), "... differs N" with the number of pixels that are
// not, and "... unknown RRGGBB" for a centre of no lamp colour.
#include "toolkit/base/scaling.h"
#include "toolkit/components/tshape.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

using namespace tempolumen;

namespace {

const std::map<QRgb, const char*> colours = {{qRgb(0, 0, 0), "dark"},
                                             {qRgb(255, 0, 0), "red"},
                                             {qRgb(0, 255, 0), "green"},
                                             {qRgb(255, 255, 0), "yellow"},
                                             {qRgb(0, 255, 255), "aqua"}};

// What the painted path shows for a lamp of this size in this colour, in device pixels.
QImage paintedLook(QSize size, QRgb colour) {
    QWidget strip;
    QPalette palette = strip.palette();
    palette.setColor(QPalette::Window, Qt::black); // the strip's colour
    strip.setPalette(palette);
    toolkit::TShape lamp(&strip);
    lamp.setShape(toolkit::TShapeType::stCircle);
    lamp.setGeometry(QRect(QPoint(0, 0), size));
    lamp.setBrushColor(QColor(colour));
    return lamp.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char** argv) {
    // The painted path, whatever the display; with LAMP_LOOKS_ON_DISPLAY on the display itself,
    // in its pixels, where the program paints too (below 24 bits).
    if (qEnvironmentVariableIsEmpty("LAMP_LOOKS_ON_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: lamp_looks SCREEN_WIDTH SHOT.png...\n");
        return 2;
    }
    const int m = std::atoi(argv[1]);
    const qreal ratio = app.devicePixelRatio();
    const int r = static_cast<int>(std::lround(ratio));
    std::map<std::pair<int, QRgb>, QImage> looks;
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        const QImage shot =
            QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_RGB32);
        if (shot.isNull()) {
            std::fprintf(stderr, "lamp_looks: cannot read %s\n", argv[i]);
            return 2;
        }
        for (int n = 1; n <= 7; ++n) {
            const int left = toolkit::mulDivRoundHalfUp(56 + 80 * (n - 1), m, 640);
            const int right = toolkit::mulDivRoundHalfUp(129 + 80 * (n - 1), m, 640);
            const int top = toolkit::mulDivRoundHalfUp(8, m, 640);
            const int bottom = toolkit::mulDivRoundHalfUp(81, m, 640);
            const QRect box(left * r, top * r, (right - left) * r, (bottom - top) * r);
            const QImage seen = shot.copy(box);
            const QRgb centre = seen.pixel(seen.width() / 2, seen.height() / 2) | 0xff000000;
            const auto colour = colours.find(centre);
            if (colour == colours.end()) {
                std::printf("%s %d unknown %06X\n", argv[i], n, centre & 0xffffff);
                status = 1;
                continue;
            }
            auto& look = looks[{right - left, centre}];
            if (look.isNull()) {
                look = paintedLook(QSize(right - left, bottom - top), centre);
            }
            int differing = look.size() == seen.size() ? 0 : -1;
            for (int y = 0; differing >= 0 && y < seen.height(); ++y) {
                for (int x = 0; x < seen.width(); ++x) {
                    differing += (seen.pixel(x, y) | 0xff000000) != look.pixel(x, y) ? 1 : 0;
                }
            }
            if (differing == 0) {
                std::printf("%s %d %s same\n", argv[i], n, colour->second);
            } else {
                std::printf("%s %d %s differs %d\n", argv[i], n, colour->second, differing);
                status = 1;
            }
        }
    }
    return status;
}
