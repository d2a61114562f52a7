// The colour generator: the same draws on every run, within bounds, evenly spread.

#include "engine/random_source.h"

#include <QTest>

#include <climits>
#include <stdexcept>
#include <vector>

using namespace tempolumen::engine;

class TestRandomSource : public QObject {
    Q_OBJECT

private slots:
    void freshInstancesDrawTheSame();
    void firstColoursOfEveryRun();
    void drawStaysInRange_data();
    void drawStaysInRange();
    void drawIsRoughlyUniform_data();
    void drawIsRoughlyUniform();
    void invalidBoundThrows_data();
    void invalidBoundThrows();
};

void TestRandomSource::freshInstancesDrawTheSame() {
    FixedStartRandom first;
    std::vector<int> draws;
    for (int i = 0; i < 500; ++i) {
        draws.push_back(first.draw(4));
    }
    // Also one made after the first has been used: nothing is shared between instances.
    FixedStartRandom second;
    for (int i = 0; i < 500; ++i) {
        QCOMPARE(second.draw(4), draws[static_cast<std::size_t>(i)]);
    }

    FixedStartRandom a;
    FixedStartRandom b;
    for (int i = 0; i < 200; ++i) {
        QCOMPARE(a.next(), b.next());
        const int bound = 1 + i % 9;
        QCOMPARE(a.draw(bound), b.draw(bound));
    }
}

void TestRandomSource::firstColoursOfEveryRun() {
    // The first draws of a PCG32 (XSH RR) generator from this start state, worked out apart from
    // this code. They are what every run's random colours begin with.
    const int expected[] = {1, 3, 3, 2, 3, 0, 1, 2, 1, 1, 1, 2};
    FixedStartRandom random;
    for (const int value : expected) {
        QCOMPARE(random.draw(4), value);
    }
}

void TestRandomSource::drawStaysInRange_data() {
    QTest::addColumn<int>("bound");
    for (const int bound : {1, 2, 3, 4, 5, 7, 10, 1000, INT_MAX}) {
        QTest::addRow("%d", bound) << bound;
    }
}

void TestRandomSource::drawStaysInRange() {
    QFETCH(int, bound);
    FixedStartRandom random;
    for (int i = 0; i < 5000; ++i) {
        const int value = random.draw(bound);
        QVERIFY2(value >= 0 && value < bound, qPrintable(QString::number(value)));
    }
}

void TestRandomSource::drawIsRoughlyUniform_data() {
    QTest::addColumn<int>("bound");
    // The 0.1% point of the chi-square distribution for bound - 1 degrees of freedom.
    QTest::addColumn<double>("chiSquareLimit");

    QTest::newRow("2") << 2 << 10.83;
    QTest::newRow("3") << 3 << 13.82;
    QTest::newRow("4") << 4 << 16.27;
    QTest::newRow("7") << 7 << 22.46;
}

void TestRandomSource::drawIsRoughlyUniform() {
    QFETCH(int, bound);
    QFETCH(double, chiSquareLimit);

    const int perBucket = 10000;
    std::vector<int> counts(static_cast<std::size_t>(bound), 0);
    FixedStartRandom random;
    for (int i = 0; i < perBucket * bound; ++i) {
        ++counts[static_cast<std::size_t>(random.draw(bound))];
    }

    double chiSquare = 0.0;
    for (const int count : counts) {
        // Within 5% of an even share: far outside what chance gives over this many draws.
        QVERIFY2(count > perBucket * 95 / 100 && count < perBucket * 105 / 100,
                 qPrintable(QString::number(count)));
        const double d = count - perBucket;
        chiSquare += d * d / perBucket;
    }
    QVERIFY2(chiSquare < chiSquareLimit, qPrintable(QString::number(chiSquare)));
}

void TestRandomSource::invalidBoundThrows_data() {
    QTest::addColumn<int>("bound");
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    QTest::newRow("-4") << -4;
    QTest::newRow("INT_MIN") << INT_MIN;
}

void TestRandomSource::invalidBoundThrows() {
    QFETCH(int, bound);
    FixedStartRandom random;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, random.draw(bound));

    // The refused call draws nothing: the sequence carries on as from a fresh start.
    FixedStartRandom fresh;
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(random.draw(4), fresh.draw(4));
    }
}

QTEST_APPLESS_MAIN(TestRandomSource)

#include "test_random_source.moc"
