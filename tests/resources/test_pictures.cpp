// The XPM pictures load, have their sizes, keep to the 16-colour palette, and show what the
// program relies on: the icon's layout and the arrow glyphs' triangles.

#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// Paths are relative to SOURCE_DIR. Converting to 32-bit ARGB lets pixel() values be compared
// directly with the colour constants below, whatever format the reader chose. A file that cannot
// be read gives a null image, and converting that gives a null image again, so the callers check
// isNull() before they look at pixels.
QImage load(const QString& name) {
    return QImage(QStringLiteral(SOURCE_DIR "/") + name).convertToFormat(QImage::Format_ARGB32);
}

bool isTransparent(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) == 0;
}

constexpr QRgb kBlack = 0xFF000000, kRed = 0xFFFF0000, kLime = 0xFF00FF00, kBlue = 0xFF0000FF,
               kOlive = 0xFF808000;

// Each entry is 0xAARRGGBB with alpha FF, so a pixel only matches when it is opaque as well as of
// the right colour.
const QList<QRgb> kPalette = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void loadsWithSizeAndPalette_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::newRow("program icon") << "resources/program_icon.xpm" << QSize(32, 32);
        QTest::newRow("program icon, swapped")
            << "resources/program_icon_swapped.xpm" << QSize(32, 32);
        QTest::newRow("about face") << "resources/about_face.xpm" << QSize(64, 64);
        QTest::newRow("sphere frame 1") << "resources/sphere_frame1.xpm" << QSize(32, 32);
        QTest::newRow("sphere frame 2") << "resources/sphere_frame2.xpm" << QSize(32, 32);
        QTest::newRow("ok glyph") << "toolkit/resources/ok_glyph.xpm" << QSize(18, 18);
        QTest::newRow("ok glyph, disabled")
            << "toolkit/resources/ok_glyph_disabled.xpm" << QSize(18, 18);
        QTest::newRow("arrow up") << "toolkit/resources/arrow_up.xpm" << QSize(9, 6);
        QTest::newRow("arrow down") << "toolkit/resources/arrow_down.xpm" << QSize(9, 6);
    }
    void loadsWithSizeAndPalette() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        const QImage image = load(file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        QCOMPARE(image.size(), size);
        // Each pixel must be either fully clear or an opaque palette colour. A half-transparent
        // red, 0x80FF0000, fails on its alpha of 128.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Clear pixels have no entry in the palette, so they are passed over before the
                // lookup.
                if (qAlpha(pixel) == 0)
                    continue;
                QVERIFY2(qAlpha(pixel) == 255 && kPalette.contains(pixel),
                         qPrintable(QStringLiteral("(%1,%2) is #%3")
                                        .arg(x)
                                        .arg(y)
                                        .arg(pixel, 8, 16, QLatin1Char('0'))));
            }
        }
    }

    // Both files go through the same layout check; only the lamp colours expected at the left and
    // right change places.
    void programIconLayout_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QRgb>("left");
        QTest::addColumn<QRgb>("right");
        QTest::newRow("program icon") << "resources/program_icon.xpm" << kRed << kLime;
        QTest::newRow("program icon, swapped")
            << "resources/program_icon_swapped.xpm" << kLime << kRed;
    }
    void programIconLayout() {
        QFETCH(QString, file);
        QFETCH(QRgb, left);
        QFETCH(QRgb, right);
        const QImage image = load(file);
        QVERIFY(!image.isNull());
        // These rows must be clear over the full width. The rows left out, 4 to 26, hold the
        // picture, which is therefore at most 23 rows high.
        for (int y : {0, 1, 2, 3, 27, 28, 29, 30, 31})
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(isTransparent(image, x, y),
                         qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
        // The panel's rounded corners leave its corner pixels clear.
        QVERIFY(isTransparent(image, 0, 4));
        QVERIFY(isTransparent(image, 31, 4));
        QVERIFY(isTransparent(image, 0, 26));
        QVERIFY(isTransparent(image, 31, 26));
        // Row 15 is the middle of rows 4 to 26. It is sampled at both outer columns for the frame,
        // between the lamps for the panel, and at one point in each lamp.
        QCOMPARE(image.pixel(0, 15), kBlue);
        QCOMPARE(image.pixel(31, 15), kBlue);
        QCOMPARE(image.pixel(15, 15), kBlack);
        QCOMPARE(image.pixel(8, 15), left);
        QCOMPARE(image.pixel(21, 15), right);
    }

    void arrowRows_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<int>>("blackPerRow");
        // Black pixels in each row, from the top down. The six numbers stand for the six rows of
        // the picture, so a missing or extra row fails the comparison too. The up arrow widens
        // from 1 to 7 and the down arrow narrows from 7 to 1.
        QTest::newRow("up") << "toolkit/resources/arrow_up.xpm" << QList<int>{0, 1, 3, 5, 7, 0};
        QTest::newRow("down") << "toolkit/resources/arrow_down.xpm" << QList<int>{0, 7, 5, 3, 1, 0};
    }
    void arrowRows() {
        QFETCH(QString, file);
        QFETCH(QList<int>, blackPerRow);
        const QImage image = load(file);
        QVERIFY(!image.isNull());
        QList<int> counts;
        for (int y = 0; y < image.height(); ++y) {
            int black = 0;
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel == kBlack) {
                    ++black;
                    // Centred, so a clear column is left at each side.
                    QVERIFY(std::abs(x - 4) <= 3);
                } else {
                    // The counts cover black only, so a stray colour or a clear pixel would go
                    // unseen without this check.
                    QCOMPARE(pixel, kOlive);
                }
            }
            counts << black;
        }
        QCOMPARE(counts, blackPerRow);
    }

    // The buttons draw the bottom-left pixel's colour as transparent, so it must be the background:
    // the colour most of the picture is.
    void bottomLeftIsBackground_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("ok glyph") << "toolkit/resources/ok_glyph.xpm";
        QTest::newRow("ok glyph, disabled") << "toolkit/resources/ok_glyph_disabled.xpm";
        QTest::newRow("arrow up") << "toolkit/resources/arrow_up.xpm";
        QTest::newRow("arrow down") << "toolkit/resources/arrow_down.xpm";
    }
    void bottomLeftIsBackground() {
        QFETCH(QString, file);
        const QImage image = load(file);
        QVERIFY(!image.isNull());
        // Counts how often each colour occurs, clear pixels included. A colour's first use creates
        // its entry at zero before the increment.
        std::map<QRgb, int> uses;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ++uses[image.pixel(x, y)];
        // Compares the counts, not the colours. The null check above ensures at least one pixel,
        // so the result can be dereferenced. With equal counts the lowest colour value wins, as
        // the map is sorted by colour.
        const auto commonest = std::max_element(
            uses.begin(), uses.end(), [](auto& a, auto& b) { return a.second < b.second; });
        // Image rows count downwards, so the bottom row is height() - 1: row 17 for an 18-pixel
        // glyph, row 5 for an arrow.
        QCOMPARE(image.pixel(0, image.height() - 1), commonest->first);
        QVERIFY(uses.size() >= 2); // something is drawn on it
    }

    // Shown alternately to make the sphere turn, so the two frames must differ.
    void sphereFramesDiffer() {
        const QImage first = load("resources/sphere_frame1.xpm");
        const QImage second = load("resources/sphere_frame2.xpm");
        QVERIFY(!first.isNull() && !second.isNull());
        // Both images come from load() in the same format, so a difference here lies in the
        // pictures and not in how they are stored.
        QVERIFY(first != second);
        // Pins one opaque red pixel in each frame, at opposite corners: top left in the first,
        // bottom right in the second.
        QCOMPARE(first.pixel(0, 0), kRed);
        QCOMPARE(second.pixel(31, 31), kRed);
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
