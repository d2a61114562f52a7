// The strip and the about dialog on the primary monitor, wherever it lies on the desktop, and
// after the screen changes under the running program: the strip is laid out as it would have
// been had the program started on the new screen, and the dialog is centred on it once more.
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/components/tcontrol.h"
#include "toolkit/forms/tscreen.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QList>

using namespace tempolumen;
using toolkit::Screen;
using toolkit::TScreen;

namespace {

// Everything the layout decides: the window's place and sizes, each control's bounds and font.
QStringList layoutOf(const ui::TForm1& form) {
    QStringList lines{QStringLiteral("window %1,%2 %3x%4 client %5x%6")
                          .arg(form.Left())
                          .arg(form.Top())
                          .arg(form.Width())
                          .arg(form.Height())
                          .arg(form.ClientWidth())
                          .arg(form.ClientHeight())};
    for (const toolkit::TControl* control : form.clientArea()->findChildren<toolkit::TControl*>()) {
        const QRect bounds = control->geometry();
        lines << QStringLiteral("%1 %2,%3 %4x%5 font %6")
                     .arg(control->objectName())
                     .arg(bounds.x())
                     .arg(bounds.y())
                     .arg(bounds.width())
                     .arg(bounds.height())
                     .arg(control->effectiveFont().pixelHeight());
    }
    return lines;
}

// The layout of a program that started on this screen.
QStringList layoutCreatedOn(const QRect& screen) {
    test::ProgramFixture program;
    Screen().setBoundsOverride(screen);
    program.create();
    return layoutOf(program.form());
}

QPoint centredDialog(const QRect& screen) {
    return TScreen::centredOn(screen, QSize(308, 322));
}

} // namespace

class TestStripOnScreens : public QObject {
    Q_OBJECT
private slots:
    void onThePrimaryMonitor_data() {
        QTest::addColumn<QRect>("primary");
        QTest::addColumn<int>("clientHeight");
        QTest::addColumn<int>("firstLampLeft");
        QTest::newRow("at the desktop's origin") << QRect(0, 0, 1024, 768) << 144 << 90;
        QTest::newRow("right of a wider one") << QRect(1920, 0, 1280, 1024) << 180 << 112;
        QTest::newRow("lower right of another") << QRect(1024, 200, 800, 600) << 113 << 70;
        QTest::newRow("left of the origin") << QRect(-1280, 0, 1280, 1024) << 180 << 112;
    }

    // 274 below the primary monitor's top at its left edge, as wide as it and scaled from its
    // width; the dialog's first showing centred on it.
    void onThePrimaryMonitor() {
        QFETCH(QRect, primary);
        QFETCH(int, clientHeight);
        QFETCH(int, firstLampLeft);

        test::ProgramFixture program;
        Screen().setBoundsOverride(primary);
        program.create();
        ui::TForm1& form = program.form();
        QPoint dialogAt;
        program.onNextAboutShowing([&] { dialogAt = program.about().pos(); });
        form.Show();

        QCOMPARE(form.pos(), primary.topLeft() + QPoint(0, 274));
        QCOMPARE(form.Width(), primary.width());
        QCOMPARE(form.ClientHeight(), clientHeight);
        QCOMPARE(form.lamp(1)->Left(), firstLampLeft);
        QCOMPARE(dialogAt, centredDialog(primary));
        QVERIFY(program.errors.isEmpty());
    }

    void followsAChangedScreen_data() {
        QTest::addColumn<QList<QRect>>("screens"); // the first at start, then each change
        const QRect large(0, 0, 1280, 1024);
        const QRect small(0, 0, 1024, 768);
        QTest::newRow("a smaller mode") << QList<QRect>{large, small};
        QTest::newRow("a larger mode") << QList<QRect>{small, large};
        // Scaled 1280 -> 800 -> 1024 step by step, the lamps' edges would round off the
        // layout a program started at 1024 has.
        QTest::newRow("two changes, no rounding carried")
            << QList<QRect>{large, QRect(0, 0, 800, 600), small};
        QTest::newRow("another monitor made the primary one")
            << QList<QRect>{large, QRect(1280, 0, 1024, 768)};
        QTest::newRow("the primary one moved") << QList<QRect>{small, QRect(0, 256, 1024, 768)};
    }

    // The shown strip takes the new width and place as at creation, and keeps them across a
    // switch of stay-on-top.
    void followsAChangedScreen() {
        QFETCH(QList<QRect>, screens);
        const QRect last = screens.back();
        const QStringList expected = layoutCreatedOn(last);

        test::ProgramFixture program;
        Screen().setBoundsOverride(screens.front());
        program.create();
        program.showMainWindow();
        for (const QRect& screen : screens.mid(1)) {
            Screen().setBoundsOverride(screen);
        }
        ui::TForm1& form = program.form();
        QCOMPARE(layoutOf(form), expected);
        QCOMPARE(form.pos(), last.topLeft() + QPoint(0, 274));

        program.withAboutDismissed([&] { form.stanna(nullptr); });
        QCOMPARE(layoutOf(form), expected);
        QVERIFY(program.errors.isEmpty());
    }

    // Where the user left the dialog stays its place until the screen changes; the next
    // showing after a change is centred on the new screen, and the one after that is again
    // where it was left.
    void dialogCentredAgainAfterAChange() {
        test::ProgramFixture program;
        Screen().setBoundsOverride(QRect(0, 0, 1280, 1024));
        program.create();
        ui::TAbouttrelvane& about = program.about();
        QList<QPoint> places;
        auto moveTo = [&](QPoint moved) {
            program.onNextAboutShowing([&, moved] {
                places << about.pos();
                about.move(moved);
            });
        };
        auto showAndMoveTo = [&](QPoint moved) {
            moveTo(moved);
            QVERIFY(QTest::qWaitForWindowActive(&program.form()));
            program.form().About1->Click();
        };
        moveTo(QPoint(40, 30));
        program.form().Show(); // the first showing, before the strip
        showAndMoveTo(QPoint(50, 60));
        Screen().setSizeOverride(QSize(1024, 768));
        showAndMoveTo(QPoint(30, 20));
        showAndMoveTo(QPoint(30, 20));
        QCOMPARE(places, (QList<QPoint>{centredDialog(QRect(0, 0, 1280, 1024)), QPoint(40, 30),
                                        centredDialog(QRect(0, 0, 1024, 768)), QPoint(30, 20)}));
        QVERIFY(program.errors.isEmpty());
    }
};

TEMPOLUMEN_TEST_MAIN(TestStripOnScreens)
#include "test_strip_on_screens.moc"
