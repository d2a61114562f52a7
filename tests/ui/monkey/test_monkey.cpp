// The monkey: a long seeded run of random user input thrown at the real windows, in-process, on
// the driven clock. A model of the program runs beside it from the start state on, fed with the
// same inputs and the same clock: the tempo, the readout and the beat's period and phase, the
// lamp sequencer, the menu's marks, the window's state and the about dialog's showings. After
// every single input the program must agree with the model and with what must always hold of
// it; the report names the first value that differs. Its inputs take the tempo to both bounds
// and press on there (runs of one tempo key among them), and a long run that never asked for a
// step past either bound fails: that is where an off-by-one in a bound shows.
//
// TEMPOLUMEN_MONKEY_SEED picks the seed (decimal or 0x...), TEMPOLUMEN_MONKEY_INPUTS how many
// inputs to throw. A failure prints the seed, the input's number and the inputs before it, so
// the run can be replayed: the same seed always gives the same run. To look closer at a replay:
// TEMPOLUMEN_MONKEY_TRACE=1 logs every input with the state before it and the mouse events and
// wall-clock timers it led to (run with -maxwarnings 0), TEMPOLUMEN_MONKEY_DIGESTS=n the run's
// digest every n inputs (where two runs part), TEMPOLUMEN_MONKEY_MIX=1 how many inputs of each
// kind were thrown.
//
// The tests before the long run replay, by hand, what the monkey has found.

#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "tests/ui/monkey/hand.h"
#include "tests/ui/monkey/input_driver.h"
#include "tests/ui/monkey/warnings.h"
#include "toolkit/components/tmemo.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

using namespace tempolumen;
using test::monkey::Hand;
using test::monkey::InputDriver;
using test::monkey::ScreenHeight;
using test::monkey::ScreenWidth;
using Half = toolkit::TSpinButton::Half;

namespace {

// About 10 s here, 30 s in the sanitizer build.
constexpr qint64 DefaultInputs = 100'000;
constexpr quint64 DefaultSeed = 20260611;

quint64 seedFromEnvironment() {
    const QByteArray text = qgetenv("TEMPOLUMEN_MONKEY_SEED");
    bool ok = false;
    const quint64 seed = text.toULongLong(&ok, 0);
    return ok ? seed : DefaultSeed;
}

qint64 inputsFromEnvironment() {
    const QByteArray text = qgetenv("TEMPOLUMEN_MONKEY_INPUTS");
    bool ok = false;
    const qint64 inputs = text.toLongLong(&ok, 0);
    return ok && inputs > 0 ? inputs : DefaultInputs;
}

// Counts the presses a widget gets.
class PressCounter : public QObject {
public:
    explicit PressCounter(QWidget* widget) { widget->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            ++presses;
        }
        return false;
    }
};

// What is done to the program behind the monkey's back.
enum Tamper { SetColourIndex, CheckCool, SetTempo, DrawAhead };

QPoint upperArrow(const ui::TForm1& form) {
    return Hand::on(form.SpinButton1, QPoint(form.SpinButton1->width() / 2, 4));
}

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::monkey::watchWarnings(); }
    void cleanupTestCase() { test::monkey::stopWatchingWarnings(); }

    // What the monkey found, each replayed by hand.

    // F10 with an arrow held: the strip is disabled behind the dialog, which ends the press, so
    // neither the time the dialog is up nor the late release steps the tempo.
    void heldArrowEndsWhenTheDialogComesUp() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        hand.press(upperArrow(form), Qt::LeftButton);
        QCOMPARE(form.SpinButton1->pressedHalf(), Half::Up);

        int tempoBehindTheDialog = 0;
        program.onNextAboutShowing([&] {
            program.timers.advance(1000);
            tempoBehindTheDialog = program.state.Bpm;
        });
        hand.key(&form, Qt::Key_F10);
        QCOMPARE(tempoBehindTheDialog, 120);
        QCOMPARE(form.SpinButton1->pressedHalf(), Half::None);

        hand.release(upperArrow(form), Qt::LeftButton);
        program.timers.advance(1000);
        QCOMPARE(program.state.Bpm, 120);
        QVERIFY(program.errors.isEmpty());
    }

    // A right press with an arrow held opens the menu, which takes the mouse: the repeat ends,
    // and the release after the menu has gone does not step either.
    void heldArrowEndsWhenTheMenuOpens() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        hand.press(upperArrow(form), Qt::LeftButton);
        program.timers.advance(450);
        QCOMPARE(program.state.Bpm, 140);

        hand.press(Hand::on(form.Shape4, QPoint(30, 30)), Qt::RightButton);
        QVERIFY(form.PopupMenu1->isOpen());
        program.timers.advance(1000);
        QCOMPARE(program.state.Bpm, 140);
        hand.key(&form, Qt::Key_Escape);
        QVERIFY(!form.PopupMenu1->isOpen());

        hand.release(Hand::on(form.Shape4, QPoint(30, 30)), Qt::RightButton);
        hand.release(upperArrow(form), Qt::LeftButton);
        program.timers.advance(1000);
        QCOMPARE(program.state.Bpm, 140);
        QCOMPARE(form.SpinButton1->pressedHalf(), Half::None);
    }

    // A left click on an arrow while the right button is still down from a press that closed
    // the menu: the window system sends that release elsewhere, so the press must not take, or
    // the repeat would run on to 3000.
    void leftClickWithTheRightButtonDownDoesNotRunAway() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        const QPoint lamp = Hand::on(form.Shape5, QPoint(30, 30));
        hand.press(lamp, Qt::RightButton);
        hand.release(lamp, Qt::RightButton);
        QVERIFY(form.PopupMenu1->isOpen());
        hand.press(QPoint(5, 5), Qt::RightButton); // off every window: the menu closes
        QVERIFY(!form.PopupMenu1->isOpen());

        hand.press(upperArrow(form), Qt::LeftButton);
        hand.release(upperArrow(form), Qt::LeftButton);
        hand.release(QPoint(5, 5), Qt::RightButton);
        program.timers.advance(1000);
        QCOMPARE(form.SpinButton1->pressedHalf(), Half::None);
        QCOMPARE(program.state.Bpm, 120);
    }

    // Move from the dialog's system menu, then Return on OK: the dialog leaves the screen in the
    // middle of its move and must give the mouse back, or the next right press on the strip goes
    // to the hidden dialog instead of opening the menu.
    void dismissingTheDialogMidMoveFreesTheMouse() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        bool moving = false;
        program.onNextAboutShowing([&] {
            ui::TAbouttrelvane& about = program.about();
            QTimer::singleShot(0, [&] { hand.key(&about, Qt::Key_M); }); // Move, in the system menu
            hand.key(&about, Qt::Key_Space, Qt::AltModifier);
            moving = QWidget::mouseGrabber() != nullptr;
            hand.key(&about, Qt::Key_Return); // OK has the focus
        });
        form.About1->action()->trigger();
        QVERIFY(moving);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);

        hand.press(Hand::on(form.Shape2, QPoint(30, 30)), Qt::RightButton);
        QVERIFY(form.PopupMenu1->isOpen());
        hand.key(&form, Qt::Key_Escape);
    }

    // F8 with an arrow held: the strip is hidden while the dialog is up, and a right press on the
    // dialog still goes to the strip, where the press began. The hidden strip must not open its
    // menu over the modal dialog (its About would fail with "Cannot make a visible window
    // modal").
    void hiddenStripOpensNoMenuOverTheDialog() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        hand.press(upperArrow(form), Qt::LeftButton);
        bool menuOverTheDialog = true;
        program.onNextAboutShowing([&] {
            const QPoint onDialog = Hand::on(program.about().Panel1, QPoint(20, 40));
            hand.press(onDialog, Qt::RightButton);
            menuOverTheDialog = form.PopupMenu1->isOpen();
            hand.release(onDialog, Qt::RightButton);
        });
        hand.key(&form, Qt::Key_F8);
        QVERIFY(!menuOverTheDialog);
        hand.release(upperArrow(form), Qt::LeftButton);
        QVERIFY(form.stp->Checked());
        QVERIFY(program.errors.isEmpty());
    }

    // A right press on the dialog's notice, the dialog dismissed with the button still down, then
    // a left press on the strip: the window system sends that press to the notice, where the
    // first one went. A window off the screen takes no presses; the hidden notice would start a
    // selection drag whose auto-scroll nobody ends.
    void pressForAHiddenWindowIsDropped() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        Hand hand(program);
        PressCounter notice(program.about().Memo1->editor()->viewport());
        program.onNextAboutShowing([&] {
            hand.press(Hand::on(program.about().Memo1, QPoint(60, 60)), Qt::RightButton);
            hand.key(&program.about(), Qt::Key_Escape); // its context menu
        });
        form.About1->action()->trigger();
        QCOMPARE(notice.presses, 1);

        const QPoint lamp = Hand::on(form.Shape6, QPoint(30, 30));
        hand.press(lamp, Qt::LeftButton);
        hand.move(QPoint(1000, 300));
        hand.release(QPoint(1000, 300), Qt::RightButton);
        hand.release(QPoint(1000, 300), Qt::LeftButton);
        QCOMPARE(notice.presses, 1);
        QVERIFY(QAbstractEventDispatcher::instance()
                    ->registeredTimers(program.about().Memo1->editor())
                    .isEmpty());
    }

    // The model never takes the program's state for its own: a program put beside what its
    // inputs made of it is reported, at once or as soon as it shows.
    void aDivergenceIsReported_data() {
        QTest::addColumn<int>("tamper");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("colour index")
            << int(SetColourIndex) << "ColourIndex is 3, the model says 1" << true;
        QTest::newRow("mark") << int(CheckCool) << "the CoolEffect mark is yes, the model says no"
                              << true;
        QTest::newRow("tempo") << int(SetTempo) << "the tempo is 140, the model says 120" << true;
        // Shows only once the random colour is chosen and a beat draws.
        QTest::newRow("random source one draw ahead")
            << int(DrawAhead) << "ColourIndex is" << false;
    }
    void aDivergenceIsReported() {
        QFETCH(int, tamper);
        QFETCH(QString, report);
        QFETCH(bool, atOnce);
        test::ProgramFixture program(ScreenWidth, ScreenHeight);
        program.create();
        program.showMainWindow();
        QCoreApplication::processEvents();
        InputDriver monkey(program, seedFromEnvironment());
        switch (tamper) {
        case SetColourIndex:
            program.state.ColourIndex = 3;
            break;
        case CheckCool:
            program.form().Cool->setChecked(true);
            break;
        case SetTempo:
            program.state.Bpm = 140;
            break;
        case DrawAhead:
            program.random.draw(4);
            break;
        }
        const QString failure = monkey.run(3000, InputDriver::End::Stay);
        QVERIFY2(failure.contains(report), qPrintable(failure));
        QCOMPARE(failure.contains(QStringLiteral(", input #0: ")), atOnce);
    }

    // A run too short to have tried the bounds says which it missed.
    void aRunShortOfTheBoundsIsReported() {
        test::ProgramFixture program(ScreenWidth, ScreenHeight);
        program.create();
        program.showMainWindow();
        QCoreApplication::processEvents();
        InputDriver monkey(program, DefaultSeed); // whose first inputs hold no run of one key
        QCOMPARE(monkey.run(10, InputDriver::End::Stay), QString());
        const QString missed = monkey.boundsMissed();
        QVERIFY2(missed.contains(QStringLiteral("a step below the lowest tempo")),
                 qPrintable(missed));
        QVERIFY2(missed.contains(QStringLiteral("a step above the highest tempo")),
                 qPrintable(missed));
    }

    // One seed, one run: the monkey's report is only worth something if it replays.
    void sameSeedSameRun() {
        const quint64 seed = seedFromEnvironment() ^ 0x5eed;
        const qint64 inputs = 3000;
        quint64 digests[2] = {};
        for (quint64& digest : digests) {
            test::ProgramFixture program(ScreenWidth, ScreenHeight);
            program.create();
            program.showMainWindow();
            QCoreApplication::processEvents();
            InputDriver monkey(program, seed);
            const QString failure = monkey.run(inputs, InputDriver::End::Stay);
            if (!failure.isEmpty()) {
                QFAIL(qPrintable(failure));
            }
            digest = monkey.digest();
        }
        QCOMPARE(digests[1], digests[0]);
    }

    // The long run, last: it ends by quitting the program, after which no event loop runs.
    void randomInputKeepsTheProgramWhole() {
        const quint64 seed = seedFromEnvironment();
        const qint64 inputs = inputsFromEnvironment();
        qInfo("monkey: seed %llu, %lld inputs", static_cast<unsigned long long>(seed), inputs);
        test::ProgramFixture program(ScreenWidth, ScreenHeight);
        program.create();
        program.showMainWindow();
        QCoreApplication::processEvents();
        test::monkey::unexpectedMessages().clear();
        InputDriver monkey(program, seed);
        const QString failure = monkey.run(inputs);
        if (!failure.isEmpty()) {
            QFAIL(qPrintable(failure));
        }
        // A run that never pressed on at a bound has not tried the bounds at all.
        const QString missed = monkey.boundsMissed();
        QVERIFY2(missed.isEmpty(), qPrintable(missed));
    }
};

TEMPOLUMEN_TEST_MAIN(TestMonkey)
#include "test_monkey.moc"
