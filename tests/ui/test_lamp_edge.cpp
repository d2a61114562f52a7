// A lit lamp's edge as the screen shows it, at the screen's device pixel ratio (this test runs
// once as it is and once with QT_SCALE_FACTOR=2): smoothed, drawn in device pixels, and with
// the lamp's colour exact inside.
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/components/tshape.h"
#include "ui/main_window/tform1.h"

#include <QImage>
#include <QSet>

using namespace tempolumen;

class TestLampEdge : public QObject {
    Q_OBJECT
private slots:
    void edge_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("screenWidth");
        QTest::newRow("red") << QColor(255, 0, 0) << 1024;
        QTest::newRow("green") << QColor(0, 255, 0) << 1024;
        QTest::newRow("yellow") << QColor(255, 255, 0) << 1024;
        QTest::newRow("Blue (aqua)") << QColor(0, 255, 255) << 1024;
        QTest::newRow("red, small screen") << QColor(255, 0, 0) << 640;
    }

    void edge() {
        QFETCH(QColor, colour);
        QFETCH(int, screenWidth);
        const qreal ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                : 1.0;

        test::ProgramFixture program(screenWidth, screenWidth * 3 / 4);
        program.create();
        program.showMainWindow();
        toolkit::TShape& lamp = *program.form().lamp(4);
        QCOMPARE(lamp.devicePixelRatioF(), ratio);
        lamp.setBrushColor(colour);
        const QImage image = lamp.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), lamp.size() * ratio);

        // The centre is the lamp's colour exactly, well out to the edge.
        const QRgb lit = colour.rgb();
        const QPoint centre(image.width() / 2, image.height() / 2);
        const int reach = static_cast<int>(lamp.width() * ratio * 0.4);
        for (int d = -reach; d <= reach; ++d) {
            QCOMPARE(image.pixel(centre.x() + d, centre.y()), lit);
            QCOMPARE(image.pixel(centre.x(), centre.y() + d), lit);
        }

        // The edge blends the fill into the outline: colours between the two.
        QSet<QRgb> between;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel != lit && pixel != qRgb(0, 0, 0)) {
                    between.insert(pixel);
                }
            }
        }
        QVERIFY2(between.size() >= 8, qPrintable(QString::number(between.size())));

        // Drawn in device pixels, not blown up from screen pixels: at ratio 2 a picture scaled up
        // from ratio 1 would be made of uniform 2 x 2 blocks.
        if (ratio == 2) {
            int mixedBlocks = 0;
            for (int y = 0; y + 1 < image.height(); y += 2) {
                for (int x = 0; x + 1 < image.width(); x += 2) {
                    const QRgb p = image.pixel(x, y);
                    if (image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p ||
                        image.pixel(x + 1, y + 1) != p) {
                        ++mixedBlocks;
                    }
                }
            }
            QVERIFY2(mixedBlocks > lamp.width(), qPrintable(QString::number(mixedBlocks)));
        }
        QVERIFY(program.errors.isEmpty());
    }

    // Lamp 1's box lies one pixel under the panels, so it paints a region of two rectangles; on
    // the strip it shows the same pixels as lamp 2 of the same size and colour.
    void overlappedLampAsTheOthers_data() {
        QTest::addColumn<int>("screenWidth");
        QTest::newRow("640") << 640;
        QTest::newRow("800") << 800;
        QTest::newRow("1024") << 1024;
    }

    void overlappedLampAsTheOthers() {
        QFETCH(int, screenWidth);
        test::ProgramFixture program(screenWidth, screenWidth * 3 / 4);
        program.create();
        program.showMainWindow();
        toolkit::TShape& first = *program.form().lamp(1);
        toolkit::TShape& second = *program.form().lamp(2);
        QCOMPARE(first.size(), second.size());
        QVERIFY(first.geometry().intersects(program.form().Panel1->geometry()));
        for (const QColor& colour : {QColor(255, 0, 0), QColor(0, 255, 255), QColor(0, 0, 0)}) {
            first.setBrushColor(colour);
            second.setBrushColor(colour);
            const QImage strip =
                program.form().clientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const qreal ratio = strip.devicePixelRatio();
            const auto box = [&](const QRect& r) {
                return strip.copy(QRect((r.topLeft() * ratio), r.size() * ratio));
            };
            QCOMPARE(box(first.geometry()), box(second.geometry()));
        }
        QVERIFY(program.errors.isEmpty());
    }
};

TEMPOLUMEN_TEST_MAIN(TestLampEdge)
#include "test_lamp_edge.moc"
