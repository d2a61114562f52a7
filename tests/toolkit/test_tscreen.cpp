// The screen the windows are laid out for: where a window centred on it stands, whichever
// monitor it is, and the word that it changed, from a test's override and from the platform.
#include "tests/support/test_main.h"
#include "toolkit/forms/tscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <qpa/qwindowsysteminterface.h>

using namespace tempolumen;
using toolkit::Screen;
using toolkit::TScreen;

class TestTScreen : public QObject {
    Q_OBJECT
private slots:
    void centredOn_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QPoint>("place");
        const QSize dialog(308, 322);
        QTest::newRow("at the desktop's origin")
            << QRect(0, 0, 1024, 768) << dialog << QPoint(358, 223);
        QTest::newRow("right of another monitor")
            << QRect(1920, 0, 1280, 1024) << dialog << QPoint(2406, 351);
        QTest::newRow("left of the origin")
            << QRect(-1280, 0, 1280, 1024) << dialog << QPoint(-794, 351);
        QTest::newRow("an odd margin rounds down")
            << QRect(0, 0, 1025, 769) << dialog << QPoint(358, 223);
        // Raised to the monitor's edge, not to the desktop's origin.
        QTest::newRow("larger than a monitor off the origin")
            << QRect(1920, 100, 200, 100) << dialog << QPoint(1920, 100);
        QTest::newRow("wider only") << QRect(1920, 0, 300, 1024) << dialog << QPoint(1920, 351);
    }
    void centredOn() {
        QFETCH(QRect, screen);
        QFETCH(QSize, outer);
        QFETCH(QPoint, place);
        QCOMPARE(TScreen::centredOn(screen, outer), place);
    }

    // A test's screen: its rectangle is what the windows read, and a change of it (not a
    // setting of the same one) is told once.
    void overrideTellsItsChanges() {
        QSignalSpy changed(&Screen(), &TScreen::Changed);
        Screen().setBoundsOverride(QRect(1920, 0, 1280, 1024));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Screen().Left(), 1920);
        QCOMPARE(Screen().Top(), 0);
        QCOMPARE(Screen().Width(), 1280);
        QCOMPARE(Screen().Height(), 1024);
        Screen().setBoundsOverride(QRect(1920, 0, 1280, 1024));
        QCOMPARE(changed.count(), 1);
        Screen().setSizeOverride(QSize(1280, 1024)); // the same size at the origin: moved
        QCOMPARE(changed.count(), 2);
        QCOMPARE(Screen().bounds(), QRect(0, 0, 1280, 1024));
        Screen().setSizeOverride(std::nullopt);
        QCOMPARE(Screen().bounds(), QGuiApplication::primaryScreen()->geometry());
    }

    // The platform's word that the primary monitor took another mode reaches the windows.
    void followsThePrimaryMonitor() {
        QScreen* primary = QGuiApplication::primaryScreen();
        QVERIFY(primary != nullptr);
        const QRect before = primary->geometry();
        QCOMPARE(Screen().bounds(), before);
        QSignalSpy changed(&Screen(), &TScreen::Changed);
        const QRect resized(before.topLeft(), QSize(640, 480));
        QWindowSystemInterface::handleScreenGeometryChange(primary, resized, resized);
        QWindowSystemInterface::flushWindowSystemEvents();
        QCOMPARE(primary->geometry(), resized); // the platform took it
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Screen().bounds(), resized);

        // While a test's screen stands in, the platform's changes do not reach the windows.
        Screen().setSizeOverride(QSize(800, 600));
        changed.clear();
        QWindowSystemInterface::handleScreenGeometryChange(primary, before, before);
        QWindowSystemInterface::flushWindowSystemEvents();
        QCOMPARE(changed.count(), 0);
        Screen().setSizeOverride(std::nullopt);
        QCOMPARE(Screen().bounds(), before);
    }
};

TEMPOLUMEN_TEST_MAIN(TestTScreen)
#include "test_tscreen.moc"
