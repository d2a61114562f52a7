// The strip as FormCreate lays it out for the screen it finds: the designed 640-pixel layout
// scaled to the screen's width, lamps drawn as true circles in their boxes.
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "ui/main_window/tform1.h"

#include <QImage>

#include <algorithm>

using namespace tempolumen;

namespace {

// What a grabbed lamp shows: the rows and columns its figure covers.
struct Figure {
    int firstRow = -1;
    int lastRow = -1;
    int widestLeft = 0;
    int widestWidth = 0;
    int widestRow = -1;
    QImage image;
};

// The figure is what is neither the strip's colour nor left unpainted around it.
Figure figureOf(toolkit::TShape& shape, QRgb background) {
    Figure figure;
    figure.image = shape.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage& image = figure.image;
    for (int y = 0; y < image.height(); ++y) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) != 0 && pixel != background) {
                if (left < 0) {
                    left = x;
                }
                right = x;
            }
        }
        if (left < 0) {
            continue;
        }
        if (figure.firstRow < 0) {
            figure.firstRow = y;
        }
        figure.lastRow = y;
        if (right - left + 1 > figure.widestWidth) {
            figure.widestWidth = right - left + 1;
            figure.widestLeft = left;
            figure.widestRow = y;
        }
    }
    return figure;
}

// The longest unbroken run of exactly this colour in one row.
int longestRun(const QImage& image, int row, QRgb colour) {
    int best = 0;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        run = image.pixel(x, row) == colour ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// Mostly outline: smoothing mixes in a little of the strip and the fill.
bool mostlyBlack(QRgb pixel) {
    return qRed(pixel) <= 64 && qGreen(pixel) <= 64 && qBlue(pixel) <= 64;
}

} // namespace

class TestMainWindowLayout : public QObject {
    Q_OBJECT
private slots:
    void scaledToTheScreen_data() {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("lampLeft");  // lamp 1
        QTest::addColumn<int>("lampPitch"); // from one lamp's Left to the next
        QTest::addColumn<int>("lampTop");
        QTest::addColumn<QSize>("lampBox");
        QTest::addColumn<int>("spinWidth");
        QTest::addColumn<int>("panelLeft");
        QTest::addColumn<int>("panel2Top");
        QTest::addColumn<QSize>("panelSize");
        QTest::addColumn<int>("panelFontPx");
        QTest::addColumn<int>("clientHeight");

        QTest::newRow("640 as designed")
            << 640 << 56 << 80 << 8 << QSize(73, 73) << 17 << 24 << 16 << QSize(33, 17) << 12 << 91;
        QTest::newRow("800") << 800 << 70 << 100 << 10 << QSize(91, 91) << 21 << 30 << 20
                             << QSize(41, 21) << 15 << 113;
        QTest::newRow("1024, lamp boxes one row taller than wide")
            << 1024 << 90 << 128 << 13 << QSize(116, 117) << 27 << 38 << 26 << QSize(53, 27) << 19
            << 144;
    }

    void scaledToTheScreen() {
        QFETCH(int, screenWidth);
        QFETCH(int, lampLeft);
        QFETCH(int, lampPitch);
        QFETCH(int, lampTop);
        QFETCH(QSize, lampBox);
        QFETCH(int, spinWidth);
        QFETCH(int, panelLeft);
        QFETCH(int, panel2Top);
        QFETCH(QSize, panelSize);
        QFETCH(int, panelFontPx);
        QFETCH(int, clientHeight);

        test::ProgramFixture program(screenWidth, screenWidth * 3 / 4);
        program.create();
        ui::TForm1& form = program.form();

        QCOMPARE(form.Left(), 0);
        QCOMPARE(form.Top(), 274);
        QCOMPARE(form.Width(), screenWidth);
        QCOMPARE(form.ClientHeight(), clientHeight);

        for (int n = 1; n <= 7; ++n) {
            const toolkit::TShape& lamp = *form.lamp(n);
            QCOMPARE(QStringLiteral("Shape%1").arg(n), lamp.objectName());
            QCOMPARE(lamp.Left(), lampLeft + lampPitch * (n - 1));
            QCOMPARE(lamp.Top(), lampTop);
            QCOMPARE(QSize(lamp.Width(), lamp.Height()), lampBox);
            QCOMPARE(lamp.Shape(), toolkit::TShapeType::stCircle);
        }

        // The arrows run down the left edge, the whole client height.
        const toolkit::TSpinButton& spin = *form.SpinButton1;
        QCOMPARE(spin.Left(), 0);
        QCOMPARE(spin.Top(), 0);
        QCOMPARE(spin.Width(), spinWidth);
        QCOMPARE(spin.Height(), form.ClientHeight());

        for (toolkit::TPanel* panel : {form.Panel1, form.Panel2}) {
            QCOMPARE(panel->Left(), panelLeft);
            QCOMPARE(QSize(panel->Width(), panel->Height()), panelSize);
            QCOMPARE(panel->effectiveFont().pixelHeight(), panelFontPx);
        }
        QCOMPARE(form.Panel1->Top(), 0);
        QCOMPARE(form.Panel2->Top(), panel2Top);
        QVERIFY(program.errors.isEmpty());
    }

    // Each lamp is a circle as wide as the smaller side of its box, centred across it, flush
    // with the top when the box is one row taller; the black outline is its outermost ring.
    void lampsAreCirclesOfTheBoxWidth_data() {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("diameter");
        QTest::newRow("640") << 640 << 73;
        QTest::newRow("800") << 800 << 91;
        QTest::newRow("1024") << 1024 << 116;
    }

    void lampsAreCirclesOfTheBoxWidth() {
        QFETCH(int, screenWidth);
        QFETCH(int, diameter);

        test::ProgramFixture program(screenWidth, screenWidth * 3 / 4);
        program.create();
        // A blue strip, so that the black outline stands out from it.
        const QRgb strip = qRgb(0, 0, 255);
        program.form().setColor(QColor(strip));
        for (int n = 1; n <= 7; ++n) {
            toolkit::TShape& lamp = *program.form().lamp(n);
            lamp.setBrushColor(Qt::red);
            const Figure figure = figureOf(lamp, strip);

            QCOMPARE(figure.widestWidth, diameter);
            QCOMPARE(figure.widestLeft, (lamp.Width() - diameter) / 2);
            QCOMPARE(figure.firstRow, 0);
            QCOMPARE(figure.lastRow, diameter - 1);
            // Across the middle row the fill is unbroken, with the outline at both ends; the
            // smoothed edge may blend one more pixel at each end into the fill.
            const int row = diameter / 2;
            const int left = (lamp.Width() - diameter) / 2;
            const int fill = longestRun(figure.image, row, qRgb(255, 0, 0));
            QVERIFY2(fill >= diameter - 4 && fill <= diameter - 2,
                     qPrintable(QString::number(fill)));
            QVERIFY(mostlyBlack(figure.image.pixel(left, row)));
            QVERIFY(mostlyBlack(figure.image.pixel(left + diameter - 1, row)));
        }
    }
};

TEMPOLUMEN_TEST_MAIN(TestMainWindowLayout)
#include "test_main_window_layout.moc"
