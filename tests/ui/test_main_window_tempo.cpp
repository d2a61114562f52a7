// Changing the tempo from the strip: the arrow buttons (clicked, held, by key), Ctrl+X / Ctrl+Y,
// the bounds, and what each step does to the readout and to the beat's timer.
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/components/ttimer.h"
#include "ui/main_window/tform1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

using namespace tempolumen;

namespace {

// One gesture at the arrow buttons per value. The data tables hold these values and give() turns
// each into events on SpinButton1, so a new value needs a case there as well as a row in a table.
enum class Input {
    KeyUp,
    KeyDown,
    KeySpace,
    CtrlSpace,
    ShiftUp,
    CtrlUp,
    CtrlShiftDown,
    CtrlX,
    CtrlY,
    CtrlW,
    CtrlZ,
    PlainX,
    PlainY,
    LeftClickUpper,
    LeftClickLower,
    RightClickUpper,
    MiddleClickLower,
};

// Row 2 lies near the top edge, well clear of the row the two halves share, so a small change in
// the strip's height does not move the point into the other half.
QPoint upperHalf(const toolkit::TSpinButton& spin) {
    return {spin.width() / 2, 2};
}
// The third row from the bottom: row 88 of a button 91 pixels high, where the shared row is 44.
QPoint lowerHalf(const toolkit::TSpinButton& spin) {
    return {spin.width() / 2, spin.height() - 3};
}

// A move with the left button held, as the window system delivers it during a drag.
void dragTo(toolkit::TSpinButton& spin, QPoint pos) {
    // No button causes a move, so the event's own button is NoButton; the held left button is
    // given only in the set of pressed buttons.
    QMouseEvent move(QEvent::MouseMove, pos, spin.mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // sendEvent returns after the button has handled the move, so the next advance() of the timers
    // already works with the new pointer position.
    QCoreApplication::sendEvent(&spin, &move);
}

// Performs one complete gesture, press and release, by sending it straight to the arrows. The
// events do not depend on which control has the focus, and they have been handled by the time this
// returns, so callers can check the tempo at once.
void give(ui::TForm1& form, Input input) {
    toolkit::TSpinButton& spin = *form.SpinButton1;
    switch (input) {
    case Input::KeyUp:
        QTest::keyClick(&spin, Qt::Key_Up);
        break;
    case Input::KeyDown:
        QTest::keyClick(&spin, Qt::Key_Down);
        break;
    case Input::KeySpace:
        QTest::keyClick(&spin, Qt::Key_Space);
        break;
    case Input::CtrlSpace: {
        // X11 types the character 0 for Ctrl+Space; that must not swallow the key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, QString(QChar(0)));
        QApplication::sendEvent(&spin, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::ControlModifier,
                          QString(QChar(0)));
        QApplication::sendEvent(&spin, &release);
        break;
    }
    case Input::ShiftUp:
        QTest::keyClick(&spin, Qt::Key_Up, Qt::ShiftModifier);
        break;
    case Input::CtrlUp:
        QTest::keyClick(&spin, Qt::Key_Up, Qt::ControlModifier);
        break;
    case Input::CtrlShiftDown:
        QTest::keyClick(&spin, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        break;
    case Input::CtrlX:
        QTest::keyClick(&spin, Qt::Key_X, Qt::ControlModifier);
        break;
    case Input::CtrlY:
        QTest::keyClick(&spin, Qt::Key_Y, Qt::ControlModifier);
        break;
    case Input::CtrlW:
        QTest::keyClick(&spin, Qt::Key_W, Qt::ControlModifier);
        break;
    case Input::CtrlZ:
        QTest::keyClick(&spin, Qt::Key_Z, Qt::ControlModifier);
        break;
    case Input::PlainX:
        // The character overload sends the letter without a modifier, to show that X and Y count
        // only together with Ctrl.
        QTest::keyClick(&spin, 'x');
        break;
    case Input::PlainY:
        QTest::keyClick(&spin, 'y');
        break;
    case Input::LeftClickUpper:
        QTest::mouseClick(&spin, Qt::LeftButton, {}, upperHalf(spin));
        break;
    case Input::LeftClickLower:
        QTest::mouseClick(&spin, Qt::LeftButton, {}, lowerHalf(spin));
        break;
    case Input::RightClickUpper:
        QTest::mouseClick(&spin, Qt::RightButton, {}, upperHalf(spin));
        break;
    case Input::MiddleClickLower:
        QTest::mouseClick(&spin, Qt::MiddleButton, {}, lowerHalf(spin));
        break;
    }
    // A right click opens the options menu; that is the menu's business, not the tempo's.
    form.PopupMenu1->menu()->hide();
}

// The readout, the beat period and the tempo after a step, in one comparable value.
struct Tempo {
    int bpm;
    int interval;
    QString readout;
    // Compares all three members, so a step that changes the tempo but leaves the timer or the
    // readout behind fails the comparison.
    friend bool operator==(const Tempo&, const Tempo&) = default;
};

// Reads the three values from three separate places: the program's state, the beat timer and the
// readout panel. A step has to keep them in agreement.
Tempo tempoOf(const test::ProgramFixture& program) {
    return {program.state.Bpm, program.form().Timer1->Interval(), program.form().Panel2->Caption()};
}

// QCOMPARE finds this overload through the argument's namespace and prints both values with it on
// a failure. The returned array is allocated by QTest::toString and freed by the test library.
char* toString(const Tempo& t) {
    return QTest::toString(
        QStringLiteral("%1 BPM, %2 ms, readout \"%3\"").arg(t.bpm).arg(t.interval).arg(t.readout));
}

} // namespace

// Lets the data tables store an Input in a QVariant. The macro has to stand outside any namespace
// and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Input)

class TestMainWindowTempo : public QObject {
    Q_OBJECT
private slots:
    // The wait comes first because QApplication::focusWidget() gives null as long as no window of
    // the program has the keyboard focus.
    void arrowsHaveTheFocusOnceShown() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        QVERIFY(QTest::qWaitForWindowActive(&program.form()));
        QCOMPARE(QApplication::focusWidget(), program.form().SpinButton1);
    }

    // Qt Test runs the slot of the same name without _data once per row. Every row starts at 120
    // BPM, so 140 means one step up, 100 one step down and 120 that the input was ignored.
    void eachInputStepsOnceOrNotAtAll_data() {
        QTest::addColumn<Input>("input");
        QTest::addColumn<int>("bpm");

        QTest::newRow("Up") << Input::KeyUp << 140;
        QTest::newRow("Down") << Input::KeyDown << 100;
        QTest::newRow("Space") << Input::KeySpace << 140;
        QTest::newRow("Ctrl+Space still steps") << Input::CtrlSpace << 140;
        QTest::newRow("Shift+Up still steps") << Input::ShiftUp << 140;
        QTest::newRow("Ctrl+Up still steps") << Input::CtrlUp << 140;
        QTest::newRow("Ctrl+Shift+Down still steps") << Input::CtrlShiftDown << 100;
        QTest::newRow("Ctrl+X") << Input::CtrlX << 100;
        QTest::newRow("Ctrl+Y") << Input::CtrlY << 140;
        // Ctrl+X and Ctrl+Y type the control codes 24 and 25. The codes on either side, 23 and 26,
        // check that the accepted range is not one too wide.
        QTest::newRow("Ctrl+W (23)") << Input::CtrlW << 120;
        QTest::newRow("Ctrl+Z (26)") << Input::CtrlZ << 120;
        QTest::newRow("x") << Input::PlainX << 120;
        QTest::newRow("y") << Input::PlainY << 120;
        QTest::newRow("left click, upper half") << Input::LeftClickUpper << 140;
        QTest::newRow("left click, lower half") << Input::LeftClickLower << 100;
        QTest::newRow("right click") << Input::RightClickUpper << 120;
        QTest::newRow("middle click") << Input::MiddleClickLower << 120;
    }

    // The tempo is compared only after another second has passed, so an input that steps twice, or
    // leaves a repeat running after its release, fails as well as one that does not step.
    void eachInputStepsOnceOrNotAtAll() {
        QFETCH(Input, input);
        QFETCH(int, bpm);

        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        give(program.form(), input);
        program.timers.advance(1000); // long enough for any repeat a press might have left running

        // The period is 60000 / BPM rounded to the nearest millisecond: 60000 / 140 is 428.57,
        // which gives 429. Any expected tempo other than 140 or 100 falls through to the unchanged
        // 120.
        const Tempo expected = bpm == 140   ? Tempo{140, 429, QStringLiteral("140")}
                               : bpm == 100 ? Tempo{100, 600, QStringLiteral("100")}
                                            : Tempo{120, 500, QStringLiteral("120")};
        QCOMPARE(tempoOf(program), expected);
        QVERIFY(program.errors.isEmpty());
    }

    // Upper half rows 0 .. H/2-1, lower half H/2-1 .. H-1; the shared row is the lower one's.
    void halvesMeetOnASharedRow_data() {
        // The rows follow from the height by integer division. For H = 91, H/2 - 1 is 44, the
        // shared row, and 43 is the last row that belongs to the upper half alone; H = 113 gives
        // 55 and 54, H = 144 gives 71 and 70.
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("bpm");

        QTest::newRow("640: top row") << 640 << 91 << 0 << 140;
        QTest::newRow("640: last row of the upper half only") << 640 << 91 << 43 << 140;
        QTest::newRow("640: shared row") << 640 << 91 << 44 << 100;
        QTest::newRow("640: bottom row") << 640 << 91 << 90 << 100;
        QTest::newRow("800: last row of the upper half only") << 800 << 113 << 54 << 140;
        QTest::newRow("800: shared row") << 800 << 113 << 55 << 100;
        QTest::newRow("1024: last row of the upper half only") << 1024 << 144 << 70 << 140;
        QTest::newRow("1024: shared row") << 1024 << 144 << 71 << 100;
        QTest::newRow("1024: first row below it") << 1024 << 144 << 72 << 100;
        QTest::newRow("1024: bottom row") << 1024 << 144 << 143 << 100;
    }

    void halvesMeetOnASharedRow() {
        QFETCH(int, screenWidth);
        QFETCH(int, height);
        QFETCH(int, row);
        QFETCH(int, bpm);

        test::ProgramFixture program(screenWidth, screenWidth * 3 / 4);
        program.create();
        program.showMainWindow();
        toolkit::TSpinButton& spin = *program.form().SpinButton1;
        // The row numbers in the table hold only for this height, so a changed layout fails here
        // and not as a puzzling wrong step below.
        QCOMPARE(spin.height(), height);

        const QPoint at(spin.width() / 2, row);
        QTest::mousePress(&spin, Qt::LeftButton, {}, at);
        QCOMPARE(program.state.Bpm, 120); // nothing at the press
        QTest::mouseRelease(&spin, Qt::LeftButton, {}, at);
        // A short click takes its step at the release; the press alone only starts the wait for
        // the first repeat.
        QCOMPARE(program.state.Bpm, bpm);
        QCOMPARE(program.form().Panel2->Caption(), QString::number(bpm));
    }

    // Held: a step 400 ms after the press, then one every 100 ms, and one more at a release
    // over the half.
    void heldHalfRepeats_data() {
        // By the release the tempo has gone 120, 140, 160, 180 through three repeats. A release
        // over the pressed half adds a fourth step, to 200; anywhere else it stays at 180.
        QTest::addColumn<int>("releaseRow"); // -1: the bottom row, off the upper half
        QTest::addColumn<int>("bpmAfterRelease");
        QTest::newRow("released over the half") << 2 << 200;
        QTest::newRow("released over the lower half") << -1 << 180;
        QTest::newRow("released below the button") << 1000 << 180;
    }

    void heldHalfRepeats() {
        QFETCH(int, releaseRow);
        QFETCH(int, bpmAfterRelease);

        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        toolkit::TSpinButton& spin = *program.form().SpinButton1;

        QTest::mousePress(&spin, Qt::LeftButton, {}, upperHalf(spin));
        // Each delay is checked from both sides: nothing at 399 ms and a step at 400, then nothing
        // 99 ms later and a step at 100.
        program.timers.advance(399);
        QCOMPARE(program.state.Bpm, 120);
        program.timers.advance(1);
        QCOMPARE(program.form().Panel2->Caption(), QStringLiteral("140"));
        program.timers.advance(99);
        QCOMPARE(program.form().Panel2->Caption(), QStringLiteral("140"));
        program.timers.advance(1);
        QCOMPARE(program.form().Panel2->Caption(), QStringLiteral("160"));
        program.timers.advance(100);
        QCOMPARE(program.form().Panel2->Caption(), QStringLiteral("180"));
        QCOMPARE(program.form().Timer1->Interval(), 333);

        // The height depends on the layout, so the table's -1 is turned into the last row here.
        const QPoint at(spin.width() / 2, releaseRow < 0 ? spin.height() - 1 : releaseRow);
        dragTo(spin, at);
        QTest::mouseRelease(&spin, Qt::LeftButton, {}, at);
        QCOMPARE(program.state.Bpm, bpmAfterRelease);
        QCOMPARE(program.form().Panel2->Caption(), QString::number(bpmAfterRelease));

        // Released: no more steps.
        program.timers.advance(1000);
        // A second has room for several repeats at either delay, so a repeat still running would
        // show.
        QCOMPARE(program.state.Bpm, bpmAfterRelease);
        QVERIFY(program.errors.isEmpty());
    }

    // Leaving the pressed half suspends the repeats without ending the hold: they go on when the
    // pointer returns with the button still down.
    void repeatsPauseWhileThePointerIsOffTheHalf() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        toolkit::TSpinButton& spin = *program.form().SpinButton1;

        QTest::mousePress(&spin, Qt::LeftButton, {}, upperHalf(spin));
        program.timers.advance(400);
        QCOMPARE(program.state.Bpm, 140);

        // Onto the lower half, then outside the button altogether.
        dragTo(spin, lowerHalf(spin));
        program.timers.advance(300);
        // Row 5 is within the upper half's rows, so only the horizontal distance, 20 pixels past
        // the right edge, puts the pointer off the button.
        dragTo(spin, QPoint(spin.width() + 20, 5));
        program.timers.advance(300);
        QCOMPARE(program.state.Bpm, 140);

        dragTo(spin, upperHalf(spin));
        program.timers.advance(100);
        // The repeats that would have come in the 600 ms away are not made up for: one repeat time
        // after the return there is one step, from 140 to 160.
        QCOMPARE(program.state.Bpm, 160);
        program.timers.advance(100);
        QCOMPARE(program.state.Bpm, 180);

        QTest::mouseRelease(&spin, Qt::LeftButton, {}, upperHalf(spin));
        QCOMPARE(program.state.Bpm, 200);
    }

    // A held key's repeats each step.
    void autoRepeatedKeysEachStep() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        toolkit::TSpinButton& spin = *program.form().SpinButton1;

        // The first press is a real one and the other three carry the auto-repeat flag. Four steps
        // of 20 take 120 down to 40, with no key release in between.
        for (const bool repeat : {false, true, true, true}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), repeat);
            QCoreApplication::sendEvent(&spin, &press);
        }
        // The extra parentheses keep the preprocessor from splitting the braced value at its
        // commas into more macro arguments.
        QCOMPARE(tempoOf(program), (Tempo{40, 1500, QStringLiteral("40")}));
    }

    // Each row goes up to a bound or past it. Seven times Ctrl+X from 120 takes five steps to 20
    // and then is ignored twice; from 2980 a single step up reaches 3000, where the period is
    // 60000 / 3000 = 20 ms.
    void boundsStopTheTempo_data() {
        QTest::addColumn<int>("startBpm");
        QTest::addColumn<Input>("input");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("bpm");
        QTest::addColumn<int>("interval");

        QTest::newRow("five downs from 120 reach 20") << 120 << Input::KeyDown << 5 << 20 << 3000;
        QTest::newRow("a sixth down does nothing") << 120 << Input::KeyDown << 6 << 20 << 3000;
        QTest::newRow("Ctrl+X at 20 does nothing") << 120 << Input::CtrlX << 7 << 20 << 3000;
        QTest::newRow("up to 3000") << 2980 << Input::KeyUp << 1 << 3000 << 20;
        QTest::newRow("an up at 3000 does nothing") << 2980 << Input::KeyUp << 2 << 3000 << 20;
        QTest::newRow("Ctrl+Y at 3000 does nothing") << 2980 << Input::CtrlY << 3 << 3000 << 20;
    }

    void boundsStopTheTempo() {
        QFETCH(int, startBpm);
        QFETCH(Input, input);
        QFETCH(int, steps);
        QFETCH(int, bpm);
        QFETCH(int, interval);

        test::ProgramFixture program;
        // The start tempo goes in before create(), so that the form is built on it and not on the
        // usual 120.
        program.state.Bpm = static_cast<std::uint16_t>(startBpm);
        program.create();
        program.showMainWindow();
        for (int i = 0; i < steps; ++i) {
            give(program.form(), input);
        }
        // A step refused at a bound must leave the period and the readout alone too, so all three
        // values are compared.
        QCOMPARE(tempoOf(program), (Tempo{bpm, interval, QString::number(bpm)}));
        QVERIFY(program.errors.isEmpty());
    }

    // A step that leaves the period as it was keeps the beat's phase; one that changes it
    // starts a fresh period at the step.
    void beatPhaseAcrossASecondStep_data() {
        // The last column counts from the second step, which comes 20 ms after the first. Rounding
        // decides which case a row is: 60000 / 1240 is 48.39 and 60000 / 1260 is 47.62, both 48,
        // while 60000 / 1220 is 49.18, which gives 49.
        QTest::addColumn<int>("startBpm");
        QTest::addColumn<int>("firstInterval");
        QTest::addColumn<int>("secondInterval");
        QTest::addColumn<int>("nextBeatAfterSecondStep");

        // 1240 and 1260 BPM both beat every 48 ms: the beat comes 48 ms after the first step.
        QTest::newRow("1220 -> 1240 -> 1260: same period") << 1220 << 48 << 48 << 48 - 20;
        // 1220 BPM is 49 ms, 1240 is 48: restarted at the second step.
        QTest::newRow("1200 -> 1220 -> 1240: new period") << 1200 << 49 << 48 << 48;
    }

    void beatPhaseAcrossASecondStep() {
        QFETCH(int, startBpm);
        QFETCH(int, firstInterval);
        QFETCH(int, secondInterval);
        QFETCH(int, nextBeatAfterSecondStep);

        test::ProgramFixture program;
        program.state.Bpm = static_cast<std::uint16_t>(startBpm);
        program.create();
        program.showMainWindow();

        // In both rows this first step changes the period, 49 to 48 ms or 50 to 49, so it starts a
        // fresh period and gives the test a known zero point.
        give(program.form(), Input::KeyUp);
        QCOMPARE(program.form().Timer1->Interval(), firstInterval);
        const int beats = program.state.BeatCount;
        // Shorter than either period, so no beat falls between the two steps and the count taken
        // above still holds at the second one.
        program.timers.advance(20);
        give(program.form(), Input::KeyUp);
        QCOMPARE(program.form().Timer1->Interval(), secondInterval);

        // The beat is pinned to the millisecond: none 1 ms before it is due, one when it is due.
        // With the period kept that is 28 ms after the second step, 48 ms after the first.
        program.timers.advance(nextBeatAfterSecondStep - 1);
        QCOMPARE(program.state.BeatCount, beats);
        program.timers.advance(1);
        QCOMPARE(program.state.BeatCount, beats + 1);
        // One further full period brings exactly one more beat, so the timer runs on regularly at
        // the new period.
        program.timers.advance(secondInterval);
        QCOMPARE(program.state.BeatCount, beats + 2);
    }

    // Every repeated step restarts a period longer than the repeat, so no beat comes until the
    // tempo is past 600 BPM (100 ms).
    void heldArrowHoldsBackTheBeatBelow600() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        toolkit::TSpinButton& spin = *program.form().SpinButton1;
        // Runs to the first beat at 120 BPM, so the press falls at the start of a period. The next
        // beat would be due 500 ms later, but the first repeat at 400 ms restarts the timer before
        // that.
        program.timers.advance(500);
        const int beats = program.state.BeatCount;

        QTest::mousePress(&spin, Qt::LeftButton, {}, upperHalf(spin));
        // The 24th repeat comes at 400 + 23 * 100 = 2700 ms and gives 120 + 24 * 20 = 600 BPM. The
        // stop at 2799 ms is 1 ms short of both the next repeat and the beat due 100 ms after that
        // step.
        program.timers.advance(2799); // the 24th repeat, at 2700 ms, made it 600
        QCOMPARE(program.state.Bpm, 600);
        QCOMPARE(program.state.BeatCount, beats);

        // The first millisecond brings the 25th repeat, to 620 BPM; the other 97 reach its beat, 3
        // ms before the next repeat could restart the timer.
        program.timers.advance(1 + 97); // 620 BPM is 97 ms, shorter than the repeat
        QCOMPARE(program.state.Bpm, 620);
        // Not an exact count: at 2800 ms the beat of 600 BPM and the 25th repeat fall due
        // together, and their order may decide whether a beat comes there too.
        QVERIFY(program.state.BeatCount > beats);
        // Released off the pressed half, which ends the hold without a further step.
        QTest::mouseRelease(&spin, Qt::LeftButton, {}, lowerHalf(spin));
    }
};

// The class with Q_OBJECT is defined in this .cpp and not in a header, so the moc output has to be
// included after it; without that the meta-object code would be missing at link time.
TEMPOLUMEN_TEST_MAIN(TestMainWindowTempo)
#include "test_main_window_tempo.moc"
