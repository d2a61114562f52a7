// The lamp sequencer: which lamps change, in which order and to which colour, on every beat.

#include "engine/lamp_sequencer.h"

#include "engine/lamp_pattern.h"
#include "engine/random_source.h"

#include <QStringList>
#include <QTest>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace tempolumen::engine;

// Lets QTest carry the enum as a column type in its data tables. The macro has to stand outside
// any namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(tempolumen::engine::LampPattern)

namespace {

constexpr std::int32_t MaxCount = std::numeric_limits<std::int32_t>::max();

// Red sits in the lowest byte, green in the next and blue above it, so yellow, red plus green, is
// 0x0000FFFF. The four stand in the order of colour indexes 1 to 4.
constexpr ColourValue Red = 0x000000FF;
constexpr ColourValue Green = 0x0000FF00;
constexpr ColourValue Yellow = 0x0000FFFF;
constexpr ColourValue Aqua = 0x00FFFF00;

// One step as the lamps should show it: these lamps go dark, then these light up, in this order.
struct Row {
    std::vector<int> dark;
    std::vector<int> lit;
};

// The four patterns, written out by hand from what the strip has to look like.
const std::vector<Row>& rowsOf(LampPattern pattern) {
    // A row's position is the beat count modulo the number of rows. The count starts at 1, so the
    // first tick uses the second row: lamp 7 goes dark and lamp 1 lights.
    static const std::vector<Row> chaseForward = {
        {{6}, {7}}, {{7}, {1}}, {{1}, {2}}, {{2}, {3}}, {{3}, {4}}, {{4}, {5}}, {{5}, {6}},
    };
    static const std::vector<Row> chaseBackward = {
        {{2}, {1}}, {{1}, {7}}, {{7}, {6}}, {{6}, {5}}, {{5}, {4}}, {{4}, {3}}, {{3}, {2}},
    };
    // Light moves outwards from lamp 4 to the pair 1 and 7. The fifth row only darkens, so each
    // cycle has one beat with no lamp lit.
    static const std::vector<Row> coolForward = {
        {{1, 7}, {4}}, {{4}, {3, 5}}, {{3, 5}, {2, 6}}, {{2, 6}, {1, 7}}, {{1, 7}, {}},
    };
    // The order inside a pair matters, because shown() writes lamps in list order and the texts
    // are compared: 6 goes dark before 2 here, but 2 before 6 in the forward table.
    static const std::vector<Row> coolBackward = {
        {{4}, {1, 7}}, {{1, 7}, {2, 6}}, {{6, 2}, {3, 5}}, {{5, 3}, {4}}, {{4}, {}},
    };
    switch (pattern) {
    case LampPattern::ChaseForward:
        return chaseForward;
    case LampPattern::ChaseBackward:
        return chaseBackward;
    case LampPattern::CoolForward:
        return coolForward;
    case LampPattern::CoolBackward:
        return coolBackward;
    }
    // Reached only by a value outside the four enumerators. The switch has no default label, so a
    // compiler can warn when a new pattern is left out.
    throw std::logic_error("unknown pattern");
}

// Drives the data tables, and optionsAreReadAfreshEveryBeat also picks from it by position with a
// fixed modulus of 4, so a change in its size has to be carried over there.
constexpr LampPattern AllPatterns[] = {LampPattern::ChaseForward, LampPattern::ChaseBackward,
                                       LampPattern::CoolForward, LampPattern::CoolBackward};

const char* nameOf(LampPattern pattern) {
    switch (pattern) {
    case LampPattern::ChaseForward:
        return "ChaseForward";
    case LampPattern::ChaseBackward:
        return "ChaseBackward";
    case LampPattern::CoolForward:
        return "CoolForward";
    case LampPattern::CoolBackward:
        return "CoolBackward";
    }
    return "?";
}

// The menu settings that select a pattern.
BeatOptions optionsFor(LampPattern pattern, bool randomColour = false) {
    // The two flags are independent and between them span the four patterns: CoolBackward sets
    // both, ChaseForward neither.
    const bool cool = pattern == LampPattern::CoolForward || pattern == LampPattern::CoolBackward;
    const bool backwards =
        pattern == LampPattern::ChaseBackward || pattern == LampPattern::CoolBackward;
    return {.RandomColour = randomColour, .CoolEffect = cool, .Backwards = backwards};
}

// The row an unbounded count selects.
const Row& rowAt(LampPattern pattern, std::int64_t count) {
    // The second modulo keeps the index in range for a negative count too: -1 with seven rows
    // gives -1, then 6. The count is 64-bit so that a test can go on past the point where the
    // engine's 32-bit count has to wrap.
    const std::vector<Row>& rows = rowsOf(pattern);
    const auto length = static_cast<std::int64_t>(rows.size());
    return rows[static_cast<std::size_t>(((count % length) + length) % length)];
}

// The colour is padded to eight hex digits, so lamp 1 in red reads 1=000000FF.
QString shownAs(int lamp, ColourValue colour) {
    return QStringLiteral("%1=%2").arg(lamp).arg(
        QString::number(colour, 16).toUpper().rightJustified(8, QLatin1Char('0')));
}

// "lamp=colour" for every change, in order, so a failure shows the whole step.
QString shown(const BeatStep& step) {
    QStringList parts;
    for (const LampAssignment& a : step) {
        parts << shownAs(a.lamp, a.colour);
    }
    return parts.join(QLatin1Char(' '));
}

// Gives the expected text in the same form as the overload for a BeatStep, darks before lits, so
// the two can be compared directly. Without a colour the lit lamps are left out, which is what a
// colour index outside 1 to 4 should produce.
QString shown(const Row& row, std::optional<ColourValue> litColour) {
    QStringList parts;
    for (const int lamp : row.dark) {
        parts << shownAs(lamp, Dark);
    }
    if (litColour) {
        for (const int lamp : row.lit) {
            parts << shownAs(lamp, *litColour);
        }
    }
    return parts.join(QLatin1Char(' '));
}

// Hands out scripted values and notes every bound it is asked for. With no script left it
// throws, so a test that expects no draw at all fails if one happens.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> script = {}) : script_(std::move(script)) {}

    int draw(int n) override {
        // The bound is noted before the script is checked, so even a draw that throws leaves its
        // trace. The scripted value is handed out as it is, without a check against n.
        bounds.push_back(n);
        if (next_ == script_.size()) {
            throw std::logic_error("unexpected draw");
        }
        return script_[next_++];
    }

    std::vector<int> bounds;

private:
    std::vector<int> script_;
    std::size_t next_ = 0;
};

} // namespace

// Most of these tests set up an EngineState, call AdvanceBeat and compare both the returned step
// and the state left behind. Expected steps come from the hand-written rows or from literal text,
// not from the engine. A slot whose name ends in _data fills the table for the slot of the same
// name, which then runs once per row.
class TestLampSequencer : public QObject {
    Q_OBJECT

private slots:
    void everyRowOfEveryPattern_data();
    void everyRowOfEveryPattern();
    void firstTickAfterStartUp();
    void chaseForwardFromStartUp();
    void patternSwitchContinuesFromCount_data();
    void patternSwitchContinuesFromCount();
    void optionsAreReadAfreshEveryBeat();
    void stepLightingNothingStillCounts_data();
    void stepLightingNothingStillCounts();
    void randomColourPicksTheLitColour_data();
    void randomColourPicksTheLitColour();
    void randomColourDrawnOnEveryTick();
    void randomColourWithFixedStartSource();
    void colourIndex_data();
    void colourIndex();
    void nextBeatCount_data();
    void nextBeatCount();
    void ticksFollowUnboundedCount_data();
    void ticksFollowUnboundedCount();
};

void TestLampSequencer::everyRowOfEveryPattern_data() {
    QTest::addColumn<LampPattern>("pattern");
    QTest::addColumn<int>("row");
    for (const LampPattern pattern : AllPatterns) {
        // Gives 24 cases: seven rows for each chase and five for each cool pattern.
        const int length = static_cast<int>(rowsOf(pattern).size());
        for (int r = 0; r < length; ++r) {
            QTest::addRow("%s row %d", nameOf(pattern), r) << pattern << r;
        }
    }
}

void TestLampSequencer::everyRowOfEveryPattern() {
    QFETCH(LampPattern, pattern);
    QFETCH(int, row);

    // The row number serves as the count, since it is below the pattern length. Colour index 3
    // differs from the start-up value 1, so a colour not taken from the state would show up as red
    // instead of yellow. The empty script makes any draw fail the test.
    EngineState state;
    state.BeatCount = row;
    state.ColourIndex = 3;
    ScriptedRandom random;

    const BeatStep step = AdvanceBeat(state, optionsFor(pattern), random);

    QCOMPARE(shown(step), shown(rowsOf(pattern)[static_cast<std::size_t>(row)], Yellow));
    QCOMPARE(state.BeatCount, row + 1);
    QCOMPARE(state.ColourIndex, std::int16_t{3});
}

void TestLampSequencer::firstTickAfterStartUp() {
    EngineState state;
    ScriptedRandom random;

    // The defaults are count 1, colour index 1 and 120 bpm. Lamp 7 is darkened although no earlier
    // step has lit it, because the row for count 1 says so. The assignments are compared directly
    // here, not through shown().
    const BeatStep step = AdvanceBeat(state, BeatOptions{}, random);

    QCOMPARE(step.size(), std::size_t{2});
    QVERIFY(step[0] == (LampAssignment{7, Dark}));
    QVERIFY(step[1] == (LampAssignment{1, Red}));
    QCOMPARE(state.BeatCount, 2);
    QCOMPARE(state.ColourIndex, std::int16_t{1});
    QCOMPARE(state.Bpm, std::uint16_t{120});
    QVERIFY(random.bounds.empty());
}

void TestLampSequencer::chaseForwardFromStartUp() {
    // Ticks 1..7 light lamps 1..7 one after the other; tick 8 starts over at lamp 1.
    const QString expected[] = {
        "7=00000000 1=000000FF", "1=00000000 2=000000FF", "2=00000000 3=000000FF",
        "3=00000000 4=000000FF", "4=00000000 5=000000FF", "5=00000000 6=000000FF",
        "6=00000000 7=000000FF", "7=00000000 1=000000FF",
    };
    EngineState state;
    ScriptedRandom random;
    // The count starts at 1, so tick n works on count n and leaves n + 1.
    for (int tick = 1; tick <= 8; ++tick) {
        QCOMPARE(shown(AdvanceBeat(state, BeatOptions{}, random)), expected[tick - 1]);
        QCOMPARE(state.BeatCount, tick + 1);
    }
}

void TestLampSequencer::patternSwitchContinuesFromCount_data() {
    QTest::addColumn<int>("beatCount");
    QTest::addColumn<LampPattern>("pattern");
    QTest::addColumn<QString>("expected");

    // Each count is reduced by the new pattern's own length. For 12 with five rows that is row 2
    // (3 and 5 dark, 2 and 6 lit); 10 with seven rows is row 3, 13 with five is row 3, and 26 with
    // seven is row 5.
    QTest::newRow("cool effect on at 12")
        << 12 << LampPattern::CoolForward << "3=00000000 5=00000000 2=000000FF 6=000000FF";
    QTest::newRow("backwards on at 10")
        << 10 << LampPattern::ChaseBackward << "6=00000000 5=000000FF";
    QTest::newRow("both on at 13")
        << 13 << LampPattern::CoolBackward << "5=00000000 3=00000000 4=000000FF";
    QTest::newRow("both off again at 26")
        << 26 << LampPattern::ChaseForward << "4=00000000 5=000000FF";
}

void TestLampSequencer::patternSwitchContinuesFromCount() {
    QFETCH(int, beatCount);
    QFETCH(LampPattern, pattern);
    QFETCH(QString, expected);

    // Run the plain chase up to the count, then switch: the new pattern picks up at the
    // running count rather than at its own first row.
    EngineState state;
    ScriptedRandom random;
    // Each beat adds exactly one, so the loop stops right at the wanted count: 11 beats take it
    // from 1 to 12.
    while (state.BeatCount < beatCount) {
        AdvanceBeat(state, BeatOptions{}, random);
    }

    QCOMPARE(shown(AdvanceBeat(state, optionsFor(pattern), random)), expected);
    QCOMPARE(state.BeatCount, beatCount + 1);
}

void TestLampSequencer::optionsAreReadAfreshEveryBeat() {
    // A different pattern on every tick: each tick shows its own pattern's row for the count.
    EngineState state;
    ScriptedRandom random;
    for (int tick = 0; tick < 40; ++tick) {
        // The index runs 0, 3, 2, 1 and repeats, so both the pattern and at least one option
        // differ from the tick before.
        const LampPattern pattern = AllPatterns[(tick * 3) % 4];
        // Copied before the call, because AdvanceBeat moves the count on and the expected row
        // belongs to the old one.
        const std::int32_t count = state.BeatCount;
        QCOMPARE(shown(AdvanceBeat(state, optionsFor(pattern), random)),
                 shown(rowAt(pattern, count), Red));
    }
    // The start-up count of 1 plus 40 ticks, whatever the pattern on each.
    QCOMPARE(state.BeatCount, 41);
}

void TestLampSequencer::stepLightingNothingStillCounts_data() {
    QTest::addColumn<LampPattern>("pattern");
    QTest::addColumn<int>("beatCount");
    QTest::addColumn<bool>("randomColour");
    QTest::addColumn<QString>("expected");

    // The counts 4, 9 and 14 all leave 4 when divided by five, which is the last row of either
    // cool pattern, the one that lights nothing.
    QTest::newRow("CoolForward") << LampPattern::CoolForward << 4 << false
                                 << "1=00000000 7=00000000";
    QTest::newRow("CoolForward, random colour")
        << LampPattern::CoolForward << 9 << true << "1=00000000 7=00000000";
    QTest::newRow("CoolBackward") << LampPattern::CoolBackward << 14 << false << "4=00000000";
    QTest::newRow("CoolBackward, random colour")
        << LampPattern::CoolBackward << 4 << true << "4=00000000";
}

void TestLampSequencer::stepLightingNothingStillCounts() {
    QFETCH(LampPattern, pattern);
    QFETCH(int, beatCount);
    QFETCH(bool, randomColour);
    QFETCH(QString, expected);

    EngineState state;
    state.BeatCount = beatCount;
    // With random colour on, the single scripted 1 allows one draw and gives colour index 2. With
    // it off the script is empty, so any draw throws.
    ScriptedRandom random(randomColour ? std::vector<int>{1} : std::vector<int>{});

    QCOMPARE(shown(AdvanceBeat(state, optionsFor(pattern, randomColour), random)), expected);
    QCOMPARE(state.BeatCount, beatCount + 1);
    if (randomColour) {
        // The colour is drawn and kept even though nothing is lit with it.
        QCOMPARE(random.bounds, std::vector<int>{4});
        QCOMPARE(state.ColourIndex, std::int16_t{2});
    } else {
        QVERIFY(random.bounds.empty());
        QCOMPARE(state.ColourIndex, std::int16_t{1});
    }
}

void TestLampSequencer::randomColourPicksTheLitColour_data() {
    QTest::addColumn<int>("drawn");
    QTest::addColumn<LampPattern>("pattern");
    QTest::addColumn<int>("beatCount");
    QTest::addColumn<int>("colourIndex");
    QTest::addColumn<QString>("expected");

    // The stored index is the drawn value plus one: a draw of 0 gives index 1, red, and a draw of
    // 3 gives index 4, aqua. In the cool rows both lamps of a pair get the one drawn colour.
    QTest::newRow("draw 0, chase")
        << 0 << LampPattern::ChaseForward << 1 << 1 << "7=00000000 1=000000FF";
    QTest::newRow("draw 1, chase")
        << 1 << LampPattern::ChaseBackward << 1 << 2 << "1=00000000 7=0000FF00";
    QTest::newRow("draw 2, cool") << 2 << LampPattern::CoolBackward << 0 << 3
                                  << "4=00000000 1=0000FFFF 7=0000FFFF";
    QTest::newRow("draw 3, chase")
        << 3 << LampPattern::ChaseForward << 3 << 4 << "2=00000000 3=00FFFF00";
    QTest::newRow("draw 3, cool") << 3 << LampPattern::CoolForward << 1 << 4
                                  << "4=00000000 3=00FFFF00 5=00FFFF00";
}

void TestLampSequencer::randomColourPicksTheLitColour() {
    QFETCH(int, drawn);
    QFETCH(LampPattern, pattern);
    QFETCH(int, beatCount);
    QFETCH(int, colourIndex);
    QFETCH(QString, expected);

    EngineState state;
    state.BeatCount = beatCount;
    // Starts away from the start-up value, so a draw that was not stored would show in the rows
    // that expect 1, 3 or 4.
    state.ColourIndex = 2;
    ScriptedRandom random({drawn});

    QCOMPARE(shown(AdvanceBeat(state, optionsFor(pattern, true), random)), expected);
    // Proves both that one draw was made and that it was asked to choose among four colours.
    QCOMPARE(random.bounds, std::vector<int>{4});
    QCOMPARE(state.ColourIndex, static_cast<std::int16_t>(colourIndex));
    QCOMPARE(state.BeatCount, beatCount + 1);
}

void TestLampSequencer::randomColourDrawnOnEveryTick() {
    // Five cool ticks, the last of which lights nothing: one draw each, and each lit step
    // uses the colour drawn on its own tick.
    const QString expected[] = {
        "4=00000000 3=00FFFF00 5=00FFFF00",
        "3=00000000 5=00000000 2=000000FF 6=000000FF",
        "2=00000000 6=00000000 1=0000FFFF 7=0000FFFF",
        "1=00000000 7=00000000",
        "1=00000000 7=00000000 4=00FFFF00",
    };
    const std::int16_t colourIndex[] = {4, 1, 3, 2, 4};
    EngineState state;
    // These draws give the indexes 4, 1, 3, 2, 4. The fourth falls on count 4, where no lamp
    // lights, so green is stored but appears in none of the expected steps.
    ScriptedRandom random({3, 0, 2, 1, 3});
    for (int tick = 0; tick < 5; ++tick) {
        QCOMPARE(shown(AdvanceBeat(state, optionsFor(LampPattern::CoolForward, true), random)),
                 expected[tick]);
        QCOMPARE(state.ColourIndex, colourIndex[tick]);
    }
    // Five entries, each a bound of 4: the tick that lights nothing draws as well.
    QCOMPARE(random.bounds, std::vector<int>(5, 4));
    QCOMPARE(state.BeatCount, 6);
}

void TestLampSequencer::randomColourWithFixedStartSource() {
    // Two runs draw the same colours; every colour is one of the four and all of them turn up.
    EngineState first;
    EngineState second;
    FixedStartRandom firstRandom;
    FixedStartRandom secondRandom;
    const BeatOptions options{.RandomColour = true, .CoolEffect = false, .Backwards = false};
    bool seen[4] = {};
    for (int tick = 0; tick < 200; ++tick) {
        const BeatStep step = AdvanceBeat(first, options, firstRandom);
        QCOMPARE(shown(AdvanceBeat(second, options, secondRandom)), shown(step));
        // Has to come before the lookups below, which use the index minus one as an array
        // position. A failed check returns from the test at once.
        QVERIFY2(first.ColourIndex >= 1 && first.ColourIndex <= 4,
                 qPrintable(QString::number(first.ColourIndex)));
        // A chase step is one dark lamp and then one lit lamp, so step[1] is the one that carries
        // the drawn colour.
        QCOMPARE(step.size(), std::size_t{2});
        QCOMPARE(step[1].colour, LampColour[static_cast<std::size_t>(first.ColourIndex - 1)]);
        seen[first.ColourIndex - 1] = true;
    }
    QVERIFY(seen[0] && seen[1] && seen[2] && seen[3]);
}

void TestLampSequencer::colourIndex_data() {
    QTest::addColumn<int>("colourIndex");
    QTest::addColumn<bool>("lights");
    QTest::addColumn<uint>("colour");

    QTest::newRow("1 red") << 1 << true << uint{Red};
    QTest::newRow("2 green") << 2 << true << uint{Green};
    QTest::newRow("3 yellow") << 3 << true << uint{Yellow};
    QTest::newRow("4 aqua") << 4 << true << uint{Aqua};
    // For the rows that light nothing the colour is only a filler, since the test passes no colour
    // on to shown() for them.
    QTest::newRow("0") << 0 << false << 0u;
    QTest::newRow("5") << 5 << false << 0u;
    QTest::newRow("-1") << -1 << false << 0u;
    QTest::newRow("int16 max") << 32767 << false << 0u;
    QTest::newRow("int16 min") << -32768 << false << 0u;
}

void TestLampSequencer::colourIndex() {
    QFETCH(int, colourIndex);
    QFETCH(bool, lights);
    QFETCH(uint, colour);

    // A two-dark, two-lit step: outside 1..4 the darks still happen, nothing is lit.
    EngineState state;
    // Count 2 selects the CoolForward row that darkens 3 and 5 and lights 2 and 6.
    state.BeatCount = 2;
    state.ColourIndex = static_cast<std::int16_t>(colourIndex);
    ScriptedRandom random;

    const BeatStep step = AdvanceBeat(state, optionsFor(LampPattern::CoolForward), random);

    const Row row{{3, 5}, {2, 6}};
    QCOMPARE(shown(step), shown(row, lights ? std::optional<ColourValue>(colour) : std::nullopt));
    QCOMPARE(state.BeatCount, 3);
    // An index outside 1 to 4 is left as it was, neither clamped nor reset.
    QCOMPARE(state.ColourIndex, static_cast<std::int16_t>(colourIndex));
}

void TestLampSequencer::nextBeatCount_data() {
    QTest::addColumn<int>("count");

    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    // 35 is the first count at which both pattern lengths, 7 and 5, start over together. The step
    // from 34 must still give 35 and not fall back to 0.
    QTest::newRow("34") << 34;
    QTest::newRow("max - 1") << MaxCount - 1;
    QTest::newRow("max") << MaxCount;
}

void TestLampSequencer::nextBeatCount() {
    QFETCH(int, count);

    // The full name is needed because inside this class the plain one finds the test slot.
    const std::int32_t next = tempolumen::engine::nextBeatCount(count);
    // Worked out in 64 bits, as adding one to the largest 32-bit value would overflow.
    const std::int64_t unbounded = std::int64_t{count} + 1;

    QVERIFY2(next >= 0, qPrintable(QString::number(next)));
    if (unbounded <= MaxCount) {
        QCOMPARE(std::int64_t{next}, unbounded);
    } else {
        // Past the limit only the position in either pattern length has to carry on.
        QCOMPARE(next % 7, static_cast<std::int32_t>(unbounded % 7));
        QCOMPARE(next % 5, static_cast<std::int32_t>(unbounded % 5));
    }
}

void TestLampSequencer::ticksFollowUnboundedCount_data() {
    QTest::addColumn<LampPattern>("pattern");
    QTest::addColumn<int>("start");

    for (const LampPattern pattern : AllPatterns) {
        QTest::addRow("%s from start-up", nameOf(pattern)) << pattern << 1;
        // With 80 ticks, a start 40 below the limit crosses it about halfway, while a start at the
        // limit wraps on the first tick.
        QTest::addRow("%s across the count limit", nameOf(pattern)) << pattern << MaxCount - 40;
        QTest::addRow("%s at the count limit", nameOf(pattern)) << pattern << MaxCount;
    }
}

void TestLampSequencer::ticksFollowUnboundedCount() {
    QFETCH(LampPattern, pattern);
    QFETCH(int, start);

    EngineState state;
    state.BeatCount = start;
    ScriptedRandom random;
    for (std::int64_t count = start; count < std::int64_t{start} + 80; ++count) {
        // The expected row follows the 64-bit count, which never wraps, while the state's own
        // count has to. The colour stays red because nothing changes the start-up index.
        QCOMPARE(shown(AdvanceBeat(state, optionsFor(pattern), random)),
                 shown(rowAt(pattern, count), Red));
        QVERIFY2(state.BeatCount >= 0, qPrintable(QString::number(state.BeatCount)));
        // 35 is 7 times 5, so this one remainder fixes the position in both pattern lengths.
        QCOMPARE(state.BeatCount % 35, static_cast<std::int32_t>((count + 1) % 35));
    }
}

// Runs without an application object, as no test here needs an event loop. The moc output is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestLampSequencer)

#include "test_lamp_sequencer.moc"
