// The theme icons rendered from resources/tempolumen.svg at build time: every size the icon
// theme asks for, and crisp at each: the frame's outer and inner edges lie on pixel boundaries
// (no pixel on them is a blend), the frame is as wide on opposite sides, and the lamps keep their
// colours.

#include <QGuiApplication>
#include <QImage>
#include <QTest>

namespace {

constexpr QRgb kBlue = 0xFF0000FF, kBlack = 0xFF000000, kRed = 0xFFFF0000, kLime = 0xFF00FF00;

// Design units (the picture's 32 x 32 view box) to pixels.
int at(double units, int size) {
    return static_cast<int>(units * size / 32.0);
}

QString describe(QRgb pixel) {
    return QStringLiteral("#%1").arg(pixel, 8, 16, QLatin1Char('0'));
}

// From an edge inwards: transparent pixels, then the frame; returns the frame's width in pixels,
// or -1 after a failed check. `step` walks from the edge inwards.
int frameWidth(const QImage& icon, QPoint from, QPoint step, int length, bool blackAfter) {
    QPoint p = from;
    int i = 0;
    for (; i < length && qAlpha(icon.pixel(p)) == 0; ++i, p += step) {
    }
    int width = 0;
    for (; i < length && icon.pixel(p) == kBlue; ++i, p += step) {
        ++width;
    }
    if (i == length || width == 0) {
        qWarning("no frame from (%d,%d) on", from.x(), from.y());
        return -1;
    }
    // The pixel where the frame's outer edge would be blurred lies just outside it.
    const QPoint outside = p - step * (width + 1);
    if (icon.rect().contains(outside) && qAlpha(icon.pixel(outside)) != 0) {
        qWarning("(%d,%d) outside the frame is %s", outside.x(), outside.y(),
                 qPrintable(describe(icon.pixel(outside))));
        return -1;
    }
    // Inside: the black panel; where a lamp comes within a pixel of the frame, at least no blue.
    const QRgb inside = icon.pixel(p);
    if (blackAfter ? inside != kBlack : qBlue(inside) != 0) {
        qWarning("(%d,%d) inside the frame is %s", p.x(), p.y(), qPrintable(describe(inside)));
        return -1;
    }
    return width;
}

} // namespace

class TestThemeIcons : public QObject {
    Q_OBJECT

private slots:
    void crispAtEverySize_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QTest::addRow("%dx%d", size, size) << size;
        }
    }
    void crispAtEverySize() {
        QFETCH(int, size);
        const QString file =
            QStringLiteral(ICON_DIR "/%1x%1/apps/io.github.tempolumen.Tempolumen.png").arg(size);
        const QImage icon = QImage(file).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!icon.isNull(), qPrintable(file));
        QCOMPARE(icon.size(), QSize(size, size));

        // Top and bottom down a column above and below the red lamp (x 8 units; the lamps span
        // y 10 to 21, the frame's outer edge y 4 to 27).
        const int x = at(8, size);
        const int top = frameWidth(icon, {x, 0}, {0, 1}, at(10, size), true);
        const int bottom = frameWidth(icon, {x, size - 1}, {0, -1}, size - at(21, size) - 1, true);
        // Left and right along the lamps' middle row, where they come close to the frame.
        const int y = at(15.5, size);
        const int left = frameWidth(icon, {0, y}, {1, 0}, at(3, size) + 1, false);
        const int right = frameWidth(icon, {size - 1, y}, {-1, 0}, size - at(28, size), false);
        QVERIFY(top > 0 && bottom > 0 && left > 0 && right > 0);
        QCOMPARE(bottom, top);
        QCOMPARE(right, left);
        // Two design units, rounded, and never less than one pixel.
        QVERIFY2(std::abs(top - 2.0 * size / 32) < 1, qPrintable(QString::number(top)));

        QCOMPARE(describe(icon.pixel(at(9, size), y)), describe(kRed));
        QCOMPARE(describe(icon.pixel(at(22, size), y)), describe(kLime));
    }
};

QTEST_MAIN(TestThemeIcons)
#include "test_theme_icons.moc"
