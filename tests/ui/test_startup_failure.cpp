// When things fail: an error escaping start-up ends the program with its own box and exit code
// 1; an error in a handler while running is reported and the program goes on, in a state the
// next step can recover from.
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/base/errors.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/components/ttimer.h"
#include "toolkit/forms/tapplication.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <stdexcept>

using namespace tempolumen;

namespace {

enum class Failure { ThrownError, RefusedTimerInMainWindow, RefusedTimerInAboutDialog };

} // namespace

Q_DECLARE_METATYPE(Failure)

class TestStartupFailure : public QObject {
    Q_OBJECT
private slots:
    void startupErrorEndsTheProgram_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("an error thrown by start-up")
            << Failure::ThrownError << QStringLiteral("Cannot open the tempo");
        QTest::newRow("no timer for the main window")
            << Failure::RefusedTimerInMainWindow << QStringLiteral("Not enough timers available");
        QTest::newRow("no timer for the about dialog")
            << Failure::RefusedTimerInAboutDialog << QStringLiteral("Not enough timers available");
    }

    void startupErrorEndsTheProgram() {
        QFETCH(Failure, failure);
        QFETCH(QString, message);

        test::ProgramFixture program;
        auto* app = toolkit::TApplication::instance();
        QStringList boxes;
        app->setStartupErrorPresenter(
            [&](const QString& caption, const QString& text) { boxes << caption + ": " + text; });

        bool aboutAttempted = false;
        // As main() starts the program.
        const int code = app->Execute([&] {
            app->setTitle(QStringLiteral("Tempolumen"));
            if (failure == Failure::ThrownError) {
                throw toolkit::ToolkitError(message);
            }
            program.timers.setRefuse(failure == Failure::RefusedTimerInMainWindow);
            app->CreateForm(ui::Form1, program.state, program.random);
            program.timers.setRefuse(true);
            aboutAttempted = true;
            app->CreateForm(ui::Abouttrelvane);
        });
        program.timers.setRefuse(false);

        QCOMPARE(code, 1);
        QCOMPARE(boxes, QStringList{"Application Error: " + message});
        QVERIFY(program.errors.isEmpty()); // not the run-time box
        if (failure == Failure::RefusedTimerInMainWindow) {
            QVERIFY(ui::Form1 == nullptr);
            QVERIFY(!aboutAttempted); // nothing more is created after a failed main window
        }
        QVERIFY(ui::Abouttrelvane == nullptr);
        QVERIFY(app->forms().empty());
        QCOMPARE(app->MainForm(), nullptr);
        ui::Form1 = nullptr; // destroyed with the rest, whichever window failed
    }

    // No timer for a tempo step: the box names the failure, the new tempo stands but the readout
    // keeps the old one and the beat stops, until a later step that changes the period.
    void refusedTimerDuringAStep() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        ui::TForm1& form = program.form();
        program.timers.advance(500);
        const int beats = program.state.BeatCount;

        program.timers.setRefuse(true);
        QTest::keyClick(form.SpinButton1, Qt::Key_Up);
        QCOMPARE(program.errors, QStringList{"Tempolumen: Not enough timers available."});
        QCOMPARE(program.state.Bpm, 140);
        QCOMPARE(form.Panel2->Caption(), QStringLiteral("120"));
        QCOMPARE(form.Timer1->Interval(), 429);
        program.timers.advance(3000);
        QCOMPARE(program.state.BeatCount, beats);

        program.timers.setRefuse(false);
        QTest::keyClick(form.SpinButton1, Qt::Key_Up);
        QCOMPARE(program.state.Bpm, 160);
        QCOMPARE(form.Panel2->Caption(), QStringLiteral("160"));
        QCOMPARE(form.Timer1->Interval(), 375);
        program.timers.advance(375);
        QCOMPARE(program.state.BeatCount, beats + 1);
        QCOMPARE(program.errors.size(), 1);
    }

    void refusedTimerEndsAnAutoRepeat() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        toolkit::TSpinButton& spin = *program.form().SpinButton1;
        const QPoint upper(spin.width() / 2, 2);

        QTest::mousePress(&spin, Qt::LeftButton, {}, upper);
        program.timers.advance(450);
        QCOMPARE(program.state.Bpm, 140);

        program.timers.setRefuse(true);
        program.timers.advance(50); // the repeat at 500 ms fails
        QCOMPARE(program.errors, QStringList{"Tempolumen: Not enough timers available."});
        QCOMPARE(program.state.Bpm, 160);
        QCOMPARE(program.form().Panel2->Caption(), QStringLiteral("140"));

        // Still held, with timers to be had again: no more steps, no more boxes.
        program.timers.setRefuse(false);
        program.timers.advance(1000);
        QCOMPARE(program.state.Bpm, 160);
        QCOMPARE(program.errors.size(), 1);
        // The press is over (the box took the mouse): the arrow is up again and the next click
        // counts as usual.
        QCOMPARE(spin.pressedHalf(), toolkit::TSpinButton::Half::None);
        QTest::mouseClick(&spin, Qt::LeftButton, {}, upper);
        QCOMPARE(program.state.Bpm, 180);
    }

    // The arrows' own repeat timer refused: reported like the beat timer's, the press ends
    // without a step, and the next click counts as usual.
    void refusedRepeatTimerIsReported_data() {
        QTest::addColumn<int>("refuseAfterMs"); // -1: already at the press
        QTest::newRow("at the press") << -1;
        QTest::newRow("at the first repeat") << 350;
    }
    void refusedRepeatTimerIsReported() {
        QFETCH(int, refuseAfterMs);
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        toolkit::TSpinButton& spin = *program.form().SpinButton1;
        const QPoint upper(spin.width() / 2, 2);

        program.timers.setRefuse(refuseAfterMs < 0);
        QTest::mousePress(&spin, Qt::LeftButton, {}, upper);
        if (refuseAfterMs >= 0) {
            program.timers.advance(refuseAfterMs);
            QVERIFY(program.errors.isEmpty());
            program.timers.setRefuse(true);
        }
        program.timers.advance(100);
        QCOMPARE(program.errors, QStringList{"Tempolumen: Not enough timers available."});
        QCOMPARE(spin.pressedHalf(), toolkit::TSpinButton::Half::None);

        program.timers.setRefuse(false);
        program.timers.advance(1000);
        QTest::mouseRelease(&spin, Qt::LeftButton, {}, upper);
        QCOMPARE(program.state.Bpm, 120);
        QCOMPARE(program.errors.size(), 1);
        QTest::mouseClick(&spin, Qt::LeftButton, {}, upper);
        QCOMPARE(program.state.Bpm, 140);
    }
};

TEMPOLUMEN_TEST_MAIN(TestStartupFailure)
#include "test_startup_failure.moc"
