// Quitting: the about dialog comes up once, and once it is dismissed the program ends. The
// program ends only once per process, so ctest runs each row in a process of its own.

#include "tests/support/about_showings.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tspinbutton.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

using namespace tempolumen;

class TestMenuQuit : public QObject {
    Q_OBJECT
private slots:
    void programEnds_data();
    void programEnds();
};

void TestMenuQuit::programEnds_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("F12") << "F12";
    QTest::newRow("Quit item") << "Quit item";
    QTest::newRow("close box") << "close box";
}

void TestMenuQuit::programEnds() {
    QFETCH(QString, how);
    if (toolkit::TApplication::instance()->Terminated()) {
        QSKIP("the program has ended in this process already; this row runs on its own");
    }

    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();
    test::AboutShowings about(program.about());

    if (how == "F12") {
        QTest::keyClick(form.SpinButton1, Qt::Key_F12);
    } else if (how == "Quit item") {
        form.Quit1->action()->trigger();
    } else {
        form.Close();
    }

    QCOMPARE(about.count, 1);
    QCOMPARE(about.dismissed, 1);
    QVERIFY(!about.terminatedWhileUp); // the end waits for the dialog
    QVERIFY(toolkit::TApplication::instance()->Terminated());
    QVERIFY(program.errors.isEmpty());
}

TEMPOLUMEN_TEST_MAIN(TestMenuQuit)
#include "test_menu_quit.moc"
