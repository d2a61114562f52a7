// TTimer on a driven clock: when it starts, what a new Interval does to the phase, and a system
// that has no timer to give.
#include "tests/support/manual_timer_source.h"
#include "tests/support/test_main.h"
#include "toolkit/base/errors.h"
#include "toolkit/base/timer_source.h"
#include "toolkit/components/ttimer.h"

#include <QSignalSpy>

using namespace tempolumen;

namespace {

// A timer as a description leaves it: Interval and handler set, then loaded.
struct CountedTimer {
    explicit CountedTimer(int interval) {
        timer.setInterval(static_cast<std::uint16_t>(interval));
        timer.setOnTimer([this](toolkit::TObject*) { ++ticks; });
    }
    toolkit::TTimer timer{nullptr};
    int ticks = 0;
};

} // namespace

class TestTTimer : public QObject {
    Q_OBJECT
private slots:
    void runsOnlyOnceLoaded() {
        test::ManualTimerSource clock;
        CountedTimer t(100);
        clock.advance(1000);
        QCOMPARE(t.ticks, 0);
        QVERIFY(!t.timer.running());

        t.timer.loaded();
        clock.advance(99);
        QCOMPARE(t.ticks, 0);
        clock.advance(1);
        QCOMPARE(t.ticks, 1);
    }

    void newIntervalAndPhase_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("nextTickAfterSetting"); // set 20 ms into the first period
        QTest::newRow("same period keeps the phase") << 48 << 48 << 28;
        QTest::newRow("shorter period restarts") << 49 << 48 << 48;
        QTest::newRow("longer period restarts") << 48 << 49 << 49;
    }

    void newIntervalAndPhase() {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, nextTickAfterSetting);

        test::ManualTimerSource clock;
        CountedTimer t(first);
        t.timer.loaded();
        clock.advance(20);
        t.timer.setInterval(static_cast<std::uint16_t>(second));

        clock.advance(nextTickAfterSetting - 1);
        QCOMPARE(t.ticks, 0);
        clock.advance(1);
        QCOMPARE(t.ticks, 1);
        clock.advance(second);
        QCOMPARE(t.ticks, 2);
    }

    // A handler connected by hand after loading starts the timer; once its receiver is gone, the
    // timer stops at its next tick.
    void aConnectionStartsAndStopsTheTimer() {
        test::ManualTimerSource clock;
        toolkit::TTimer timer(nullptr);
        timer.setInterval(100);
        timer.loaded();
        QVERIFY(!timer.running());

        auto spy = std::make_unique<QSignalSpy>(&timer, &toolkit::TTimer::OnTimer);
        QVERIFY(timer.running());
        clock.advance(250);
        QCOMPARE(spy->count(), 2);
        QCOMPARE(spy->at(0).at(0).value<toolkit::TObject*>(), &timer);

        spy.reset();
        clock.advance(100);
        QVERIFY(!timer.running());
    }

    // A refused timer: the new Interval is kept, nothing ticks, and the next change tries again.
    void refusedTimerStaysStoppedUntilTheNextChange() {
        test::ManualTimerSource clock;
        CountedTimer t(500);
        t.timer.loaded();

        clock.setRefuse(true);
        try {
            t.timer.setInterval(300);
            QFAIL("the refusal went unnoticed");
        } catch (const toolkit::OutOfResources& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Not enough timers available"));
        }
        QCOMPARE(t.timer.Interval(), 300);
        QVERIFY(!t.timer.running());
        clock.advance(2000);
        QCOMPARE(t.ticks, 0);

        clock.setRefuse(false);
        t.timer.setInterval(250);
        QVERIFY(t.timer.running());
        clock.advance(250);
        QCOMPARE(t.ticks, 1);
    }

    // Suspended, a timer delivers nothing and keeps its grid; resuming tells how many ticks fell
    // due. A new Interval while suspended starts the new period, still suspended.
    void suspendedKeepsTheGrid() {
        test::ManualTimerSource clock;
        CountedTimer t(100);
        t.timer.loaded();
        clock.advance(130);
        QCOMPARE(t.ticks, 1);
        t.timer.suspend();
        clock.advance(250); // due at 200, 300
        QCOMPARE(t.ticks, 1);
        QCOMPARE(t.timer.resume(), std::uint64_t{2});
        QCOMPARE(t.timer.resume(), std::uint64_t{0}); // not suspended any more
        clock.advance(19);
        QCOMPARE(t.ticks, 1);
        clock.advance(1); // 400: on the old grid
        QCOMPARE(t.ticks, 2);

        t.timer.suspend();
        t.timer.setInterval(70);
        clock.advance(150);
        QCOMPARE(t.ticks, 2);
        QCOMPARE(t.timer.resume(), std::uint64_t{2});
        clock.advance(60); // the new grid: 70, 140, 210 from the change
        QCOMPARE(t.ticks, 3);
    }

    // The same on the kernel's timers: nothing is delivered while suspended, and the ticks that
    // fell due are counted (wide bounds: a loaded machine may run the loop late).
    void systemTimerSuspended() {
        toolkit::SystemTimerSource source;
        int ticks = 0;
        const auto id = source.startTimer(20, [&] { ++ticks; });
        QVERIFY(id != 0);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 1, 2000);
        source.suspendTimer(id);
        const int before = ticks;
        QTest::qWait(110);
        QCOMPARE(ticks, before);
        const std::uint64_t missed = source.resumeTimer(id);
        QVERIFY2(missed >= 3 && missed <= 12, qPrintable(QString::number(missed)));
        QTRY_VERIFY_WITH_TIMEOUT(ticks > before, 2000);
        source.stopTimer(id);
    }
};

TEMPOLUMEN_TEST_MAIN(TestTTimer)
#include "test_ttimer.moc"
