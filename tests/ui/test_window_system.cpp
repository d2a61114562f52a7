// What the window system does to the windows from outside: another size given to a fixed-size
// window, the keyboard taken from a modal dialog, a scale factor the screen cannot be laid out
// with.

#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/tmemo.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/forms/tscreen.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <optional>
#include <string>

using namespace tempolumen;

class TestWindowSystem : public QObject {
    Q_OBJECT
private slots:
    void fixedSizeTakenBack_data();
    void fixedSizeTakenBack();
    void modalShowingKeepsTheKeyboard_data();
    void modalShowingKeepsTheKeyboard();
    void unusableScaleFactorDropped_data();
    void unusableScaleFactorDropped();
};

namespace {

// As the X server reports a size it gave the window (a client's request without a window
// manager, or a manager that ignores the size hints).
void giveSize(QWidget& window, QSize size) {
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        window.windowHandle(), QRect(window.geometry().topLeft(), size));
}

} // namespace

void TestWindowSystem::fixedSizeTakenBack_data() {
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QSize>("given");
    QTest::newRow("strip, smaller") << false << QSize(500, 100);
    QTest::newRow("strip, larger") << false << QSize(1600, 900);
    QTest::newRow("strip, one pixel") << false << QSize(1, 1);
    QTest::newRow("dialog, smaller") << true << QSize(500, 100);
    QTest::newRow("dialog, larger") << true << QSize(1600, 900);
}

// The window asks for its own size back at once, and lays out for it.
void TestWindowSystem::fixedSizeTakenBack() {
    QFETCH(bool, dialog);
    QFETCH(QSize, given);
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    auto check = [&](toolkit::TForm& window) {
        const QSize own = window.size();
        const QRect client = window.clientArea()->geometry();
        giveSize(window, given);
        QCOMPARE(window.size(), given); // taken as given first, as from the X server
        QTRY_COMPARE(window.size(), own);
        QCOMPARE(window.clientArea()->geometry(), client);
    };
    if (dialog) {
        program.onNextAboutShowing([&] { check(program.about()); });
        program.form().About1->Click();
    } else {
        check(program.form());
    }
    QVERIFY(program.errors.isEmpty());
}

void TestWindowSystem::modalShowingKeepsTheKeyboard_data() {
    QTest::addColumn<bool>("onNotes"); // the focus moved to the notes before it was taken away
    QTest::addColumn<bool>("throughErrorBox");
    QTest::newRow("the strip activated, OK had the focus") << false << false;
    QTest::newRow("the strip activated, the notes had it") << true << false;
    QTest::newRow("a refused close, the strip active before its box") << false << true;
}

// Whatever gives the keyboard to the strip that the showing disabled, it comes back to the
// dialog, to the control that last had it.
void TestWindowSystem::modalShowingKeepsTheKeyboard() {
    QFETCH(bool, onNotes);
    QFETCH(bool, throughErrorBox);
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();
    ui::TAbouttrelvane& about = program.about();
    QWidget* wanted =
        onNotes ? static_cast<QWidget*>(about.Memo1->editor()) : about.OKButton->button();

    QWidget* activeAway = nullptr; // where the keyboard was taken
    QWidget* activeAfter = nullptr;
    QWidget* focusAfter = nullptr;
    program.onNextAboutShowing([&] {
        if (onNotes) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // As the platform reports the system's keyboard focus on the strip (another client's
        // request, a window manager's choice).
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
            form.windowHandle(), Qt::OtherFocusReason);
        activeAway = QApplication::activeWindow();
        if (throughErrorBox) {
            form.close(); // refused; the box then hands the keyboard to what was active
        }
        QTRY_VERIFY(QApplication::activeWindow() == &about &&
                    QApplication::focusWidget() == wanted);
        activeAfter = QApplication::activeWindow();
        focusAfter = QApplication::focusWidget();
    });
    form.About1->Click();

    QCOMPARE(activeAway, &form);
    QCOMPARE(activeAfter, &about);
    QCOMPARE(focusAfter, wanted);
    QCOMPARE(program.errors.size(), throughErrorBox ? 1 : 0);
    QVERIFY(form.isEnabled());
}

void TestWindowSystem::unusableScaleFactorDropped_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("zero") << QByteArray("0") << true;
    QTest::newRow("negative") << QByteArray("-1") << true;
    QTest::newRow("not a number") << QByteArray("big") << true;
    QTest::newRow("a number and more") << QByteArray("2x") << true;
    QTest::newRow("infinite") << QByteArray("inf") << true;
    QTest::newRow("not a number, spelt so") << QByteArray("nan") << true;
    QTest::newRow("below the smallest") << QByteArray("1e-400") << true;
    QTest::newRow("one") << QByteArray("1") << false;
    QTest::newRow("two and a half") << QByteArray("2.5") << false;
    QTest::newRow("small") << QByteArray("0.25") << false;
    QTest::newRow("blanks around") << QByteArray(" 2 ") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

// Dropped as if unset, with one line that names the value; a usable one is left alone.
void TestWindowSystem::unusableScaleFactorDropped() {
    QFETCH(QByteArray, value);
    QFETCH(bool, dropped);
    const QByteArray saved = qgetenv("QT_SCALE_FACTOR");
    const bool wasSet = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    qputenv("QT_SCALE_FACTOR", value);
    const std::optional<std::string> line = toolkit::TScreen::dropUnusableScaleFactor();
    const bool setAfter = qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    const QByteArray after = qgetenv("QT_SCALE_FACTOR");
    if (wasSet) {
        qputenv("QT_SCALE_FACTOR", saved);
    } else {
        qunsetenv("QT_SCALE_FACTOR");
    }

    QCOMPARE(line.has_value(), dropped);
    QCOMPARE(setAfter, !dropped);
    if (dropped) {
        QVERIFY2(line->find("QT_SCALE_FACTOR \"" + value.toStdString() + "\"") == 0, line->c_str());
        QVERIFY(line->find('\n') == std::string::npos);
    } else {
        QCOMPARE(after, value);
    }
}

TEMPOLUMEN_TEST_MAIN(TestWindowSystem)
#include "test_window_system.moc"
