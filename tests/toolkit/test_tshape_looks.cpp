// A shape draws each look once and keeps it until what it was drawn for changes: its size, its
// ground (the parent's colour, or another parent's), its shape. After each such change the
// figure shows the new look, the first time and for a colour it had drawn before.
#include "tests/support/test_main.h"
#include "toolkit/components/tshape.h"

#include <QImage>
#include <QPalette>
#include <QWidget>

#include <functional>

using namespace tempolumen;

namespace {

void paint(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
}

// Two grounds and a red circle on the first.
struct Fixture {
    QWidget ground;
    QWidget other;
    toolkit::TShape shape{&ground};
    Fixture() {
        paint(ground, Qt::black);
        paint(other, Qt::green);
        shape.setShape(toolkit::TShapeType::stCircle);
        shape.setGeometry(0, 0, 40, 40);
        shape.setBrushColor(Qt::red);
        ground.show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ground));
    }
    QImage seen() { return shape.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

using Change = std::function<void(Fixture&)>;

} // namespace

Q_DECLARE_METATYPE(Change)

class TestTShapeLooks : public QObject {
    Q_OBJECT
private slots:
    void newLookAfterAChange_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QSize>("size");
        // Near the corner: the ground outside a circle, the fill inside a rectangle.
        QTest::addColumn<QRgb>("ground");
        QTest::newRow("the parent's colour")
            << Change([](Fixture& f) { paint(f.ground, Qt::blue); }) << QSize(40, 40)
            << qRgb(0, 0, 255);
        QTest::newRow("the size") << Change([](Fixture& f) { f.shape.resize(60, 30); })
                                  << QSize(60, 30) << qRgb(0, 0, 0);
        QTest::newRow("another parent") << Change([](Fixture& f) { f.shape.setParent(&f.other); })
                                        << QSize(40, 40) << qRgb(0, 255, 0);
        QTest::newRow("the shape")
            << Change([](Fixture& f) { f.shape.setShape(toolkit::TShapeType::stRectangle); })
            << QSize(40, 40) << QRgb(0);
    }

    void newLookAfterAChange() {
        QFETCH(Change, change);
        QFETCH(QSize, size);
        QFETCH(QRgb, ground);
        Fixture f;
        QCOMPARE(f.seen().pixel(0, 0), qRgb(0, 0, 0)); // the red look drawn, on black
        f.shape.setBrushColor(Qt::yellow);
        QCOMPARE(f.seen().pixel(20, 20), qRgb(255, 255, 0)); // and the yellow one
        change(f);
        const bool rectangle = f.shape.Shape() == toolkit::TShapeType::stRectangle;
        // A colour drawn before the change, then one drawn after it.
        for (const QColor colour : {QColor(Qt::yellow), QColor(Qt::red)}) {
            f.shape.setBrushColor(colour);
            const QImage image = f.seen();
            QCOMPARE(image.size(), size);
            QCOMPARE(image.pixel(2, 2), rectangle ? colour.rgb() : ground);
            QCOMPARE(image.pixel(size.width() / 2, size.height() / 2), colour.rgb());
        }
    }
};

TEMPOLUMEN_TEST_MAIN(TestTShapeLooks)
#include "test_tshape_looks.moc"
