// Tempo: the beat period for each tempo, stepping the tempo within its bounds, and the keys.

#include "engine/tempo_control.h"

#include <QTest>

#include <cstdint>
#include <optional>
#include <set>

using namespace tempolumen::engine;

// Needed for TempoStep to serve as a column type in the QTest tables; it has to stand at global
// scope.
Q_DECLARE_METATYPE(tempolumen::engine::TempoStep)

namespace {

// 60000 / bpm to the nearest whole millisecond, an exact half going to the even neighbour,
// worked out in whole numbers only.
int expectedInterval(int bpm) {
    // For 320 bpm the quotient is 187 and the remainder 160, an exact half; 187 is odd, so the
    // result is 188. For 960 it is 62 remainder 480, again a half, but 62 is even and stays.
    // Comparing twice the remainder with bpm avoids fractions.
    const int quotient = 60000 / bpm;
    const int remainder = 60000 % bpm;
    if (2 * remainder > bpm || (2 * remainder == bpm && quotient % 2 == 1)) {
        return quotient + 1;
    }
    return quotient;
}

// A step's result as a number, -1 for "no change", so a failure prints something readable.
int periodOrNone(std::optional<std::uint16_t> period) {
    // A period is unsigned, so -1 cannot be mistaken for one.
    return period ? int{*period} : -1;
}

// The key tests compare these names instead of the enum values, so a failure prints a word.
const char* nameOf(TempoStep step) {
    switch (step) {
    case TempoStep::None:
        return "None";
    case TempoStep::Down:
        return "Down";
    case TempoStep::Up:
        return "Up";
    }
    return "?";
}

} // namespace

// Two slots, applyTempoStep and tempoStepForKey, share their names with the engine functions they
// test. Inside the class the plain name would find the slot, so those calls spell out the
// namespace.
class TestTempoControl : public QObject {
    Q_OBJECT

private slots:
    void beatIntervalEveryTempo_data();
    void beatIntervalEveryTempo();
    void beatIntervalKnownValues_data();
    void beatIntervalKnownValues();
    void periodsAcrossTheTempoRange();
    void applyTempoStep_data();
    void applyTempoStep();
    void stepsStopAtTheBounds();
    void tempoStepForKey_data();
    void tempoStepForKey();
    void onlyTwoKeysStep();
};

void TestTempoControl::beatIntervalEveryTempo_data() {
    QTest::addColumn<int>("bpm");
    // From 20 to 3000 in steps of 20, both ends included, which makes 150 cases.
    for (int bpm = MinBpm; bpm <= MaxBpm; bpm += BpmStep) {
        QTest::addRow("%d bpm", bpm) << bpm;
    }
}

void TestTempoControl::beatIntervalEveryTempo() {
    QFETCH(int, bpm);
    QCOMPARE(int{BeatInterval(static_cast<std::uint16_t>(bpm))}, expectedInterval(bpm));
}

void TestTempoControl::beatIntervalKnownValues_data() {
    QTest::addColumn<int>("bpm");
    QTest::addColumn<int>("period");

    // The rows cover each way of rounding: 140 gives 428.57, so 429; 320, 960 and 1600 give exact
    // halves (187.5, 62.5 and 37.5), which go to the even neighbour. 1240 and 1260 give 48.39 and
    // 47.62, so both end at 48.
    QTest::newRow("slowest") << 20 << 3000;
    QTest::newRow("start-up") << 120 << 500;
    QTest::newRow("140 rounds down") << 140 << 429;
    QTest::newRow("320 half to even, up") << 320 << 188;
    QTest::newRow("960 half to even, down") << 960 << 62;
    QTest::newRow("1600 half to even, up") << 1600 << 38;
    QTest::newRow("1240") << 1240 << 48;
    QTest::newRow("1260 same as 1240") << 1260 << 48;
    QTest::newRow("2920 rounds up") << 2920 << 21;
    QTest::newRow("2940") << 2940 << 20;
    QTest::newRow("fastest") << 3000 << 20;
}

void TestTempoControl::beatIntervalKnownValues() {
    QFETCH(int, bpm);
    QFETCH(int, period);
    QCOMPARE(int{BeatInterval(static_cast<std::uint16_t>(bpm))}, period);
    // The hand-picked values also keep the reference used above honest.
    QCOMPARE(expectedInterval(bpm), period);
}

void TestTempoControl::periodsAcrossTheTempoRange() {
    std::set<int> distinct;
    int tempos = 0;
    int unchangedSteps = 0;
    // Stands for "no tempo before this one", so the first tempo is not compared.
    int previous = -1;
    for (int bpm = MinBpm; bpm <= MaxBpm; bpm += BpmStep) {
        const int period = BeatInterval(static_cast<std::uint16_t>(bpm));
        ++tempos;
        distinct.insert(period);
        if (previous != -1) {
            // A faster tempo may keep the period but must not lengthen it.
            QVERIFY2(period <= previous, qPrintable(QString::number(bpm)));
            if (period == previous) {
                ++unchangedSteps;
                // Below 1240 every step of 20 still changes the period.
                QVERIFY2(bpm - BpmStep >= 1240, qPrintable(QString::number(bpm)));
            }
        }
        previous = period;
    }
    // The three totals hold together: 150 tempos make 149 steps, 60 of them leave the period
    // alone, and the other 89 plus the first period give 90 distinct values.
    QCOMPARE(tempos, 150);
    QCOMPARE(distinct.size(), std::size_t{90});
    QCOMPARE(unchangedSteps, 60);
}

void TestTempoControl::applyTempoStep_data() {
    QTest::addColumn<int>("bpm");
    QTest::addColumn<TempoStep>("step");
    QTest::addColumn<int>("newBpm");
    QTest::addColumn<int>("period");

    QTest::newRow("up from 120") << 120 << TempoStep::Up << 140 << 429;
    QTest::newRow("down from 120") << 120 << TempoStep::Down << 100 << 600;
    QTest::newRow("none at 120") << 120 << TempoStep::None << 120 << -1;
    QTest::newRow("down to the slowest") << 40 << TempoStep::Down << 20 << 3000;
    QTest::newRow("down at the slowest") << 20 << TempoStep::Down << 20 << -1;
    QTest::newRow("up from the slowest") << 20 << TempoStep::Up << 40 << 1500;
    QTest::newRow("none at the slowest") << 20 << TempoStep::None << 20 << -1;
    QTest::newRow("up to the fastest") << 2980 << TempoStep::Up << 3000 << 20;
    QTest::newRow("up at the fastest") << 3000 << TempoStep::Up << 3000 << -1;
    QTest::newRow("down from the fastest") << 3000 << TempoStep::Down << 2980 << 20;
    QTest::newRow("none at the fastest") << 3000 << TempoStep::None << 3000 << -1;
    // Both tempos have a period of 48 ms, yet the step still returns it. An empty result means
    // that the tempo did not move, not that the period stayed the same.
    QTest::newRow("same period, still a change") << 1240 << TempoStep::Up << 1260 << 48;
}

void TestTempoControl::applyTempoStep() {
    QFETCH(int, bpm);
    QFETCH(TempoStep, step);
    QFETCH(int, newBpm);
    QFETCH(int, period);

    EngineState state;
    state.Bpm = static_cast<std::uint16_t>(bpm);
    // Count and colour are set away from their start-up values, so a tempo step that reset either
    // would be noticed.
    state.BeatCount = 17;
    state.ColourIndex = 3;

    QCOMPARE(periodOrNone(tempolumen::engine::applyTempoStep(state, step)), period);
    QCOMPARE(int{state.Bpm}, newBpm);
    QCOMPARE(state.BeatCount, 17);
    QCOMPARE(state.ColourIndex, std::int16_t{3});
}

void TestTempoControl::stepsStopAtTheBounds() {
    EngineState state;

    // Five Downs from the start-up tempo reach the slowest; a sixth changes nothing.
    const int downs[] = {600, 750, 1000, 1500, 3000};
    for (const int period : downs) {
        QCOMPARE(periodOrNone(tempolumen::engine::applyTempoStep(state, TempoStep::Down)), period);
    }
    QCOMPARE(int{state.Bpm}, 20);
    QCOMPARE(periodOrNone(tempolumen::engine::applyTempoStep(state, TempoStep::Down)), -1);
    QCOMPARE(int{state.Bpm}, 20);

    // All the way up, every step reporting its period, and not one step further.
    for (int bpm = MinBpm + BpmStep; bpm <= MaxBpm; bpm += BpmStep) {
        // Goes on from the 20 bpm the Downs left behind, so the state and the loop's bpm rise
        // together.
        QCOMPARE(periodOrNone(tempolumen::engine::applyTempoStep(state, TempoStep::Up)),
                 expectedInterval(bpm));
        QCOMPARE(int{state.Bpm}, bpm);
    }
    QCOMPARE(periodOrNone(tempolumen::engine::applyTempoStep(state, TempoStep::Up)), -1);
    QCOMPARE(int{state.Bpm}, 3000);
    QCOMPARE(periodOrNone(tempolumen::engine::applyTempoStep(state, TempoStep::None)), -1);
    QCOMPARE(int{state.Bpm}, 3000);
}

void TestTempoControl::tempoStepForKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<TempoStep>("step");

    // Ctrl with a letter arrives as the letter's place in the alphabet, X being the 24th and Y the
    // 25th. The plain letters and the neighbouring codes 23 and 26 must do nothing.
    QTest::newRow("Ctrl+X") << 24 << TempoStep::Down;
    QTest::newRow("Ctrl+Y") << 25 << TempoStep::Up;
    QTest::newRow("x") << int{'x'} << TempoStep::None;
    QTest::newRow("y") << int{'y'} << TempoStep::None;
    QTest::newRow("X") << int{'X'} << TempoStep::None;
    QTest::newRow("Y") << int{'Y'} << TempoStep::None;
    QTest::newRow("NUL") << 0 << TempoStep::None;
    QTest::newRow("Ctrl+W") << 23 << TempoStep::None;
    QTest::newRow("Ctrl+Z") << 26 << TempoStep::None;
    QTest::newRow("DEL") << 127 << TempoStep::None;
    QTest::newRow("-1") << -1 << TempoStep::None;
    QTest::newRow("-128") << -128 << TempoStep::None;
}

void TestTempoControl::tempoStepForKey() {
    QFETCH(int, key);
    QFETCH(TempoStep, step);
    // The rows hold signed char values; a negative one is what a top-bit-set byte arrives as.
    const char ch = static_cast<char>(static_cast<signed char>(key));
    QCOMPARE(nameOf(tempolumen::engine::tempoStepForKey(ch)), nameOf(step));
}

void TestTempoControl::onlyTwoKeysStep() {
    int steps = 0;
    // Tries each value a signed char can hold. The counter is an int because a signed char could
    // never go past 127 to end the loop.
    for (int value = -128; value <= 127; ++value) {
        const char key = static_cast<char>(static_cast<signed char>(value));
        const TempoStep step = tempolumen::engine::tempoStepForKey(key);
        if (step != TempoStep::None) {
            ++steps;
            // Any key other than 24 is expected to give Up here, so a wrong key that does so is
            // caught only by the next check.
            QCOMPARE(nameOf(step), value == 24 ? "Down" : "Up");
            QVERIFY2(value == 24 || value == 25, qPrintable(QString::number(value)));
        }
    }
    // With the other keys ruled out above, a total of 2 shows that both 24 and 25 really step.
    QCOMPARE(steps, 2);
}

// No application object is created, since the tests only call plain functions.
QTEST_APPLESS_MAIN(TestTempoControl)

#include "test_tempo_control.moc"
