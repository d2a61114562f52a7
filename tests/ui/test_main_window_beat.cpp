// The beat as the strip shows it: one lamp lit at a time, chasing left to right, and only the
// lamps whose colour changes are drawn again.
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/components/tshape.h"
#include "ui/main_window/tform1.h"

#include <QCoreApplication>
#include <QEvent>

#include <array>

using namespace tempolumen;

namespace {

const QColor Lit(255, 0, 0);
const QColor Dark(0, 0, 0);

// Counts the paint events each lamp receives.
class PaintCounter : public QObject {
    Q_DISABLE_COPY_MOVE(PaintCounter)

public:
    explicit PaintCounter(const ui::TForm1& form) {
        for (int n = 1; n <= 7; ++n) {
            lamps_[n - 1] = form.lamp(n);
            lamps_[n - 1]->installEventFilter(this);
        }
    }
    ~PaintCounter() override {
        for (toolkit::TShape* lamp : lamps_) {
            lamp->removeEventFilter(this);
        }
    }

    void reset() { counts_.fill(0); }
    int of(int n) const { return counts_[n - 1]; }
    // The lamps painted since the last reset, 1..7.
    QList<int> painted() const {
        QList<int> result;
        for (int n = 1; n <= 7; ++n) {
            if (counts_[n - 1] > 0) {
                result << n;
            }
        }
        return result;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (int i = 0; i < 7; ++i) {
                if (lamps_[i] == watched) {
                    ++counts_[i];
                }
            }
        }
        return false;
    }

private:
    std::array<toolkit::TShape*, 7> lamps_{};
    std::array<int, 7> counts_{};
};

// Lets the pending repaints happen.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
}

QList<int> litLamps(const ui::TForm1& form) {
    QList<int> lit;
    for (int n = 1; n <= 7; ++n) {
        if (form.lamp(n)->BrushColor() != Dark) {
            lit << n;
        }
    }
    return lit;
}

} // namespace

class TestMainWindowBeat : public QObject {
    Q_OBJECT
private slots:
    void lampsChaseOneAtATimeEveryHalfSecond() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        QCOMPARE(litLamps(form), QList<int>{});

        program.timers.advance(499);
        QCOMPARE(litLamps(form), QList<int>{});
        program.timers.advance(1);
        QCOMPARE(litLamps(form), QList<int>{1});
        QCOMPARE(form.Shape1->BrushColor(), Lit);

        // 2 .. 7, then round to 1 again.
        for (const int expected : {2, 3, 4, 5, 6, 7, 1}) {
            program.timers.advance(499);
            QCOMPARE(litLamps(form).size(), 1); // nothing in between
            program.timers.advance(1);
            QCOMPARE(litLamps(form), QList<int>{expected});
            QCOMPARE(form.lamp(expected)->BrushColor(), Lit);
        }
        QVERIFY(program.errors.isEmpty());
    }

    void aTickRepaintsOnlyTheLampsThatChanged() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        PaintCounter paints(form);
        settle();
        paints.reset();

        // First beat: lamp 1 lights; lamp 7 is told to go dark but already is.
        program.timers.advance(500);
        settle();
        QCOMPARE(paints.painted(), QList<int>{1});

        paints.reset();
        program.timers.advance(500);
        settle();
        QCOMPARE(paints.painted(), (QList<int>{1, 2}));

        // The same colour again is no change.
        paints.reset();
        form.Shape2->setBrushColor(Lit);
        form.Shape5->setBrushColor(Dark);
        settle();
        QCOMPARE(paints.painted(), QList<int>{});

        // Whereas a real change is drawn (so the counter is not blind).
        form.Shape5->setBrushColor(Lit);
        settle();
        QCOMPARE(paints.painted(), QList<int>{5});
    }
};

TEMPOLUMEN_TEST_MAIN(TestMainWindowBeat)
#include "test_main_window_beat.moc"
