// How the damage reports seen at the X server become beats, onsets and tick-to-pixels: the
// benchmark's figures are only as good as this.

#include "bench/server_beats.h"

#include <QTest>

#include <cstdint>
#include <vector>

using namespace tempolumen::bench;

Q_DECLARE_METATYPE(std::vector<std::int64_t>)

namespace {

constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t Period = 20 * Ms;

// Two reports a beat, 0.1 ms apart, on a 20 ms grid from 1 s; lateNs[i] shifts beat i.
std::vector<std::int64_t> reports(int beats, const std::vector<std::int64_t>& lateNs = {}) {
    std::vector<std::int64_t> arrivals;
    for (int i = 0; i < beats; ++i) {
        const std::int64_t late = static_cast<std::size_t>(i) < lateNs.size() ? lateNs[i] : 0;
        const std::int64_t at = 1000 * Ms + i * Period + late;
        arrivals.push_back(at);
        arrivals.push_back(at + Ms / 10);
    }
    return arrivals;
}

} // namespace

class TestServerBeats : public QObject {
    Q_OBJECT

private slots:
    void groupsReportsIntoBeats_data() {
        QTest::addColumn<std::vector<std::int64_t>>("arrivals");
        QTest::addColumn<int>("beats");
        QTest::addColumn<std::int64_t>("lastOfFirst");
        QTest::newRow("none") << std::vector<std::int64_t>{} << 0 << std::int64_t{0};
        QTest::newRow("one report") << std::vector<std::int64_t>{5 * Ms} << 1 << 5 * Ms;
        QTest::newRow("a burst is one beat")
            << std::vector<std::int64_t>{0, Ms / 2, Ms, 3 * Ms / 2} << 1 << 3 * Ms / 2;
        QTest::newRow("the gap is measured from the last report, not the first")
            << std::vector<std::int64_t>{0, 2 * Ms, 4 * Ms} << 1 << 4 * Ms;
        QTest::newRow("more than the gap starts a beat")
            << std::vector<std::int64_t>{0, 2 * Ms + 1, 20 * Ms} << 3 << std::int64_t{0};
        QTest::newRow("a grid of beats") << reports(10) << 10 << 1000 * Ms + Ms / 10;
    }
    void groupsReportsIntoBeats() {
        QFETCH(std::vector<std::int64_t>, arrivals);
        QFETCH(int, beats);
        QFETCH(std::int64_t, lastOfFirst);
        const std::vector<ServerBeat> grouped = groupIntoBeats(arrivals, 2 * Ms);
        QCOMPARE(static_cast<int>(grouped.size()), beats);
        if (!grouped.empty()) {
            QCOMPARE(grouped.front().firstNs, arrivals.front());
            QCOMPARE(grouped.front().lastNs, lastOfFirst);
        }
    }

    void onsetsAgainstTheGrid_data() {
        QTest::addColumn<std::vector<std::int64_t>>("arrivals");
        QTest::addColumn<double>("p50");
        QTest::addColumn<double>("p99");
        QTest::newRow("on the grid") << reports(100) << 0.0 << 0.0;
        // One beat in a hundred lies beyond the 99th percentile, two reach it; early counts as
        // much as late.
        QTest::newRow("one beat late") << reports(100, {0, 0, 0, 3 * Ms}) << 0.0 << 0.0;
        QTest::newRow("two beats off") << reports(100, {0, 0, 3 * Ms, -2 * Ms}) << 0.0 << 2.0;
        // The first beat sets no phase: a late one is an error of its own, not of all others.
        QTest::newRow("the first beat late") << reports(10, {4 * Ms}) << 0.0 << 4.0;
        QTest::newRow("every beat a little late, the phase is the client's")
            << reports(10, std::vector<std::int64_t>(10, 7 * Ms)) << 0.0 << 0.0;
    }
    void onsetsAgainstTheGrid() {
        QFETCH(std::vector<std::int64_t>, arrivals);
        QFETCH(double, p50);
        QFETCH(double, p99);
        const ServerBeatFigures figures =
            serverBeatFigures(groupIntoBeats(arrivals, 2 * Ms), 20, {});
        QCOMPARE(figures.beats, static_cast<int>(arrivals.size() / 2));
        QCOMPARE(figures.onsetP50, p50);
        QCOMPARE(figures.onsetP99, p99);
        QCOMPARE(figures.matched, 0);
    }

    void tickToPixels_data() {
        QTest::addColumn<std::vector<std::int64_t>>("ticks");
        QTest::addColumn<int>("matched");
        QTest::addColumn<double>("p50");
        const std::int64_t first = 1000 * Ms;
        // Each tick 0.4 ms before its beat's first report: 0.5 ms to its last.
        std::vector<std::int64_t> ticks;
        for (int i = 0; i < 4; ++i) {
            ticks.push_back(first + i * Period - 4 * Ms / 10);
        }
        QTest::newRow("every beat's tick known") << ticks << 4 << 0.5;
        QTest::newRow("no ticks") << std::vector<std::int64_t>{} << 0 << 0.0;
        // A tick after the beat's first report is not its tick; the one before is a period
        // earlier and not taken either.
        QTest::newRow("ticks after the reports")
            << std::vector<std::int64_t>{first + Ms / 20, first + Period + Ms / 20} << 0 << 0.0;
        QTest::newRow("the last tick before the report is taken")
            << std::vector<std::int64_t>{first - 5 * Ms, first - Ms, first + Period - 2 * Ms} << 2
            << 1.1;
    }
    void tickToPixels() {
        QFETCH(std::vector<std::int64_t>, ticks);
        QFETCH(int, matched);
        QFETCH(double, p50);
        const ServerBeatFigures figures =
            serverBeatFigures(groupIntoBeats(reports(4), 2 * Ms), 20, ticks);
        QCOMPARE(figures.matched, matched);
        QCOMPARE(figures.tickToPixelsP50, p50);
    }
};

QTEST_APPLESS_MAIN(TestServerBeats)
#include "test_server_beats.moc"
