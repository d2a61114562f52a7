/*
 * Brings the program up to its visible main window, then moves the fixture's timers by hand
 * through one beat.
 */
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/ttimer.h"
#include "ui/main_window/tform1.h"

using namespace tempolumen;

class TestStartupSmoke : public QObject {
    Q_OBJECT
private slots:
    void stripChasesAfterTheDialog() {
        test::ProgramFixture program;
        program.create();
        program.showMainWindow();
        QVERIFY(program.form().isVisible());
        QCOMPARE(program.form().Panel2->Caption(), QStringLiteral("120"));
        // At 120 BPM a beat lasts 60000 / 120 = 500 ms, so this just reaches the next tick.
        program.timers.advance(500);
        QCOMPARE(program.form().Shape1->BrushColor(), QColor(255, 0, 0));
        QCOMPARE(program.state.BeatCount, 2);
        // An error in a handler is collected here, not thrown into the test.
        QVERIFY(program.errors.isEmpty());
    }
};

TEMPOLUMEN_TEST_MAIN(TestStartupSmoke)
#include "test_startup_smoke.moc"
