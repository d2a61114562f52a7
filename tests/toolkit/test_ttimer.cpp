// TTimer on a driven clock: when it starts, what a new Interval does to the phase, and a system
// that has no timer to give.
#include "tests/support/manual_timer_source.h"
#include "tests/support/test_main.h"
#include "toolkit/base/errors.h"
#include "toolkit/base/timer_source.h"
#include "toolkit/components/ttimer.h"

#include <QSignalSpy>
#include <QThread>

#include <vector>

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

// Kernel timers whose first tick, of whichever timer, changes the timers: ticks are counted per
// timer, and a tick of a timer already stopped counts as late.
struct ChangedInATick {
    enum Change { StopItself, RestartItself, StopTheOther };

    explicit ChangedInATick(Change c) : change(c) {}

    std::size_t start() {
        const std::size_t n = ids.size();
        ticks.push_back(0);
        stopped.push_back(false);
        ids.push_back(source.startTimer(10, [this, n] { tick(n); }));
        return n;
    }
    void stop(std::size_t n) {
        source.stopTimer(ids[n]);
        stopped[n] = true;
    }
    void tick(std::size_t n) {
        late += stopped[n] ? 1 : 0;
        ++ticks[n];
        if (changed) {
            return;
        }
        changed = true;
        first = n;
        if (change == StopTheOther) {
            stop(1 - n);
        } else {
            stop(n);
        }
        if (change != StopItself) {
            start(); // the descriptor just given back is the one the kernel hands out next
        }
    }

    Change change;
    toolkit::SystemTimerSource source;
    std::vector<toolkit::TimerSource::TimerId> ids;
    std::vector<int> ticks;
    std::vector<bool> stopped;
    int late = 0;
    bool changed = false;
    std::size_t first = 0;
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

    // A tick may stop or restart its own timer, or stop another one that fell due in the same
    // pass of the loop, whose descriptor a new timer then takes over: a stopped timer never
    // ticks again, the new one does, and nothing is touched after it was let go (the sanitizer
    // build sees that).
    void systemTimerChangedInATick_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("stops itself") << int{ChangedInATick::StopItself};
        QTest::newRow("restarts itself") << int{ChangedInATick::RestartItself};
        QTest::newRow("stops the other due with it") << int{ChangedInATick::StopTheOther};
    }

    void systemTimerChangedInATick() {
        QFETCH(int, change);
        ChangedInATick t(static_cast<ChangedInATick::Change>(change));
        t.start();
        if (t.change == ChangedInATick::StopTheOther) {
            t.start();
            QThread::msleep(30); // both fall due before the loop next looks
        }
        QTRY_VERIFY_WITH_TIMEOUT(t.changed, 2000);
        QTest::qWait(100);
        QCOMPARE(t.late, 0);
        if (t.change == ChangedInATick::StopTheOther) {
            QVERIFY(t.ticks[t.first] >= 2); // it goes on
        } else {
            QCOMPARE(t.ticks[t.first], 1);
        }
        if (t.change != ChangedInATick::StopItself) {
            QVERIFY(t.ticks.back() >= 1);
        }
    }
};

TEMPOLUMEN_TEST_MAIN(TestTTimer)
#include "test_ttimer.moc"
