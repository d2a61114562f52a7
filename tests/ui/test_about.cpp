// The about dialog: its turning icon, its place on the screen, how a showing ends, and that
// it refuses to be shown modally twice.

#include "tests/support/next_modal_showing.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_main.h"
#include "toolkit/base/errors.h"
#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/timage.h"
#include "toolkit/components/tlabel.h"
#include "toolkit/components/tmemo.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tspinbutton.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QBackingStore>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

using namespace tempolumen;

namespace {

constexpr int FramePeriod = 600; // the icon's frames change this often

// Which frame of the turning icon is up: true for the first (ProgramIcon), false for the second.
// Exactly one of them shows.
std::optional<bool> programIconUp(const ui::TAbouttrelvane& about) {
    const bool first = about.ProgramIcon->isVisibleTo(about.Panel1);
    const bool second = about.Image2->isVisibleTo(about.Panel1);
    if (first == second) {
        return std::nullopt;
    }
    return first;
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    void paintMemoryOnlyWhileShown();
    void iconTurnsShownOrHidden_data();
    void iconTurnsShownOrHidden();
    void centredAtFirstShowingThenWhereLeft();
    void showingEnds_data();
    void showingEnds();
    void mainWindowWaitsWhileUp();
    void focusAndNotes();
    void refusesASecondModalShowing();
    void closingTheStripWhileUpIsRefused();
    void showsTheProjectVersion();
    void windowIconIsTheProgramsFirstPicture();
};

// Hidden, the dialog keeps no window-sized memory to paint in; shown again, it is whole.
void TestAbout::paintMemoryOnlyWhileShown() {
    test::ProgramFixture program;
    program.create();
    ui::TAbouttrelvane& about = program.about();
    QSize whileUp;
    program.onNextAboutShowing([&] {
        QTRY_VERIFY(about.backingStore() != nullptr &&
                    about.backingStore()->size() == about.size());
        whileUp = about.backingStore()->size();
    });
    program.form().Show();
    QCOMPARE(whileUp, about.size());
    QCOMPARE(about.backingStore()->size(), QSize(1, 1));

    QImage again;
    program.onNextAboutShowing([&] {
        QTRY_VERIFY(about.backingStore()->size() == about.size());
        again = about.grab().toImage();
    });
    program.form().About1->Click();
    QCOMPARE(again.size(), about.size() * about.devicePixelRatio());
    QVERIFY(program.errors.isEmpty());
}

// The two frames alternate on a 600 ms grid from the dialog's creation, from the second frame,
// whether the dialog is up or not: each showing opens on the frame of that grid and swaps when it
// says. While the dialog is hidden its timer delivers nothing (no one would see a swap).
void TestAbout::iconTurnsShownOrHidden_data() {
    QTest::addColumn<int>("beforeFirst");  // ms from creation to the first showing
    QTest::addColumn<int>("beforeSecond"); // ms from the end of the first to the second
    QTest::newRow("at once, then at once") << 0 << 0;
    QTest::newRow("just before a swap") << FramePeriod - 1 << FramePeriod - 1;
    QTest::newRow("on a swap") << FramePeriod << 2 * FramePeriod;
    QTest::newRow("between swaps") << 2 * FramePeriod + 250 << 3 * FramePeriod + 599;
    QTest::newRow("long hidden") << 1001 * FramePeriod + 17 << 4000 * FramePeriod + 1;
}

void TestAbout::iconTurnsShownOrHidden() {
    QFETCH(int, beforeFirst);
    QFETCH(int, beforeSecond);
    test::ProgramFixture program;
    const std::int64_t created = program.timers.nowMs();
    program.create();
    ui::TAbouttrelvane& about = program.about();
    const auto timer = about.Timer1->timerId();
    // What a timer that never stopped shows now, and in how many ms it swaps next.
    const auto onGrid = [&] {
        const std::int64_t elapsed = program.timers.nowMs() - created;
        return std::pair(std::optional<bool>((elapsed / FramePeriod) % 2 != 0),
                         FramePeriod - static_cast<int>(elapsed % FramePeriod));
    };
    // Inside a showing: the frame on opening, then the next two swaps at their times.
    const auto watchShowing = [&] {
        QVERIFY(program.timers.delivers(timer));
        const auto [frame, untilSwap] = onGrid();
        QCOMPARE(programIconUp(about), frame);
        program.timers.advance(untilSwap - 1);
        QCOMPARE(programIconUp(about), frame);
        program.timers.advance(1);
        QCOMPARE(programIconUp(about), std::optional<bool>(!*frame));
        program.timers.advance(FramePeriod);
        QCOMPARE(programIconUp(about), frame);
        QVERIFY(about.Image2->isVisible() != *frame); // really on the screen
    };

    QCOMPARE(programIconUp(about), std::optional<bool>(false));
    QVERIFY(!program.timers.delivers(timer)); // built hidden
    program.timers.advance(beforeFirst);
    bool first = false;
    program.onNextAboutShowing([&] {
        first = true;
        watchShowing();
    });
    program.form().Show(); // the start-up showing
    QVERIFY(first);
    QVERIFY(!program.timers.delivers(timer));

    program.timers.advance(beforeSecond);
    bool second = false;
    program.onNextAboutShowing([&] {
        second = true;
        watchShowing();
    });
    program.form().About1->Click();
    QVERIFY(second);
    QVERIFY(!program.timers.delivers(timer));
    QVERIFY(program.errors.isEmpty());
}

// The first showing centres the dialog on the screen; later ones leave it where it was left.
void TestAbout::centredAtFirstShowingThenWhereLeft() {
    test::ProgramFixture program; // a 1024 x 768 screen
    program.create();
    ui::TAbouttrelvane& about = program.about();

    QRect first;
    program.onNextAboutShowing([&] {
        first = about.geometry();
        about.move(40, 30);
    });
    program.form().Show();
    QCOMPARE(first, QRect(358, 223, 308, 322)); // (1024 - 308) div 2, (768 - 322) div 2

    QPoint second;
    program.onNextAboutShowing([&] { second = about.pos(); });
    program.form().About1->Click();
    QCOMPARE(second, QPoint(40, 30));
}

void TestAbout::showingEnds_data() {
    QTest::addColumn<int>("key"); // 0: a mouse click on OK
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("ends");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("click on OK") << 0 << none << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << true;
    QTest::newRow("Alt+F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << false;
    QTest::newRow("letter O") << int(Qt::Key_O) << none << false;
}

// What ends a showing: OK by mouse or key, and Alt+F4. The result is Cancel in every case, as
// the OK button's handler closes the dialog after the button has set OK.
void TestAbout::showingEnds() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, ends);

    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TAbouttrelvane& about = program.about();

    QWidget* focusedAtShowing = nullptr;
    bool neededOk = false;
    test::NextModalShowing showing(about, [&] {
        focusedAtShowing = QApplication::focusWidget();
        if (key == 0) {
            QTest::mouseClick(about.OKButton->button(), Qt::LeftButton, {},
                              about.OKButton->button()->rect().center());
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        }
        // Whatever the input posted is handled before asking whether the showing ends.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
        if (about.ModalResult() == toolkit::mrNone) {
            neededOk = true;
            about.OKButton->button()->click();
        }
    });
    program.form().About1->Click();

    QVERIFY(showing.came());
    QCOMPARE(focusedAtShowing, about.OKButton->button());
    QCOMPARE(neededOk, !ends);
    QVERIFY(!about.isVisible());
    QVERIFY(!about.inModalShowing());
    QCOMPARE(about.ModalResult(), toolkit::mrCancel);
    QVERIFY(program.form().isVisible());
    QVERIFY(!toolkit::TApplication::instance()->Terminated());
    QVERIFY(program.errors.isEmpty());
}

// While the dialog is up the strip is disabled and takes neither keys nor the menu; it is
// enabled again afterwards, and the beat never stops.
void TestAbout::mainWindowWaitsWhileUp() {
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();
    QVERIFY(form.isEnabled());

    bool enabledDuring = true;
    bool greenDuring = true;
    bool menuDuring = true;
    int beatsDuring = 0;
    program.onNextAboutShowing([&] {
        enabledDuring = form.isEnabled();
        QTest::keyClick(form.SpinButton1, Qt::Key_F2);
        greenDuring = form.Green1->Checked();
        QTest::mouseClick(form.Panel2, Qt::RightButton, {}, form.Panel2->rect().center());
        menuDuring = form.PopupMenu1->isOpen();
        form.PopupMenu1->menu()->hide();
        const int before = program.state.BeatCount;
        program.timers.advance(1000);
        beatsDuring = program.state.BeatCount - before;
    });
    QTest::keyClick(form.SpinButton1, Qt::Key_F10);

    QVERIFY(!enabledDuring);
    QVERIFY(!greenDuring);
    QVERIFY(!menuDuring);
    QCOMPARE(beatsDuring, 2);
    QVERIFY(form.isEnabled());
    QTest::keyClick(form.SpinButton1, Qt::Key_F2);
    QVERIFY(form.Green1->Checked());
    QVERIFY(program.errors.isEmpty());
}

// Tab moves between the notes and OK; the notes can be read but not changed.
void TestAbout::focusAndNotes() {
    test::ProgramFixture program;
    program.create();
    ui::TAbouttrelvane& about = program.about();
    QWidget* ok = about.OKButton->button();
    QWidget* notes = about.Memo1->editor();
    const QStringList lines = about.Memo1->Lines();

    QList<QWidget*> focus;
    QStringList afterTyping;
    program.onNextAboutShowing([&] {
        focus << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focus << QApplication::focusWidget();
        QTest::keyClicks(notes, QStringLiteral("xyz"));
        QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClick(notes, Qt::Key_Backspace);
        QTest::keyClick(notes, Qt::Key_Delete);
        QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
        afterTyping = about.Memo1->Lines();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focus << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        focus << QApplication::focusWidget();
    });
    program.form().Show();

    QCOMPARE(focus, (QList<QWidget*>{ok, notes, ok, notes}));
    QCOMPARE(afterTyping, lines);
    QVERIFY(about.Memo1->ReadOnly());

    QCOMPARE(lines.size(), 14);
    for (int n = 1; n <= 14; ++n) {
        const QString& line = lines[n - 1];
        const QString what = QStringLiteral("line %1: \"%2\"").arg(n).arg(line);
        if (n <= 7 || n == 9 || n == 10) {
            QVERIFY2(!line.trimmed().isEmpty(), qPrintable(what));
        } else if (n == 14) {
            QVERIFY2(!line.isEmpty() && line.trimmed().isEmpty(), qPrintable(what));
        } else {
            QVERIFY2(line.isEmpty(), qPrintable(what));
        }
    }
}

// ShowModal while the dialog is up is refused, and the showing goes on untouched.
void TestAbout::refusesASecondModalShowing() {
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TAbouttrelvane& about = program.about();

    QString refusal;
    bool upAfter = false;
    QPoint placeBefore;
    QPoint placeAfter;
    int resultAfter = -1;
    program.onNextAboutShowing([&] {
        placeBefore = about.pos();
        try {
            about.ShowModal();
        } catch (const toolkit::InvalidOperation& e) {
            refusal = QString::fromUtf8(e.what());
        }
        upAfter = about.isVisible() && about.inModalShowing();
        placeAfter = about.pos();
        resultAfter = about.ModalResult();
    });
    program.form().About1->Click();

    QCOMPARE(refusal, QStringLiteral("Cannot make a visible window modal"));
    QVERIFY(upAfter);
    QCOMPARE(placeAfter, placeBefore);
    QCOMPARE(resultAfter, toolkit::mrNone);
    QVERIFY(!about.isVisible());
    QVERIFY(program.form().isEnabled());
}

// Closing the strip shows the dialog; asked while the dialog is up, that fails: the error is
// reported, the close does not complete and the program goes on.
void TestAbout::closingTheStripWhileUpIsRefused() {
    test::ProgramFixture program;
    program.create();
    program.showMainWindow();
    ui::TForm1& form = program.form();
    ui::TAbouttrelvane& about = program.about();

    QStringList errorsDuring;
    bool terminatedDuring = true;
    bool dialogUpDuring = false;
    bool stripShownDuring = false;
    program.onNextAboutShowing([&] {
        form.close();
        errorsDuring = program.errors;
        terminatedDuring = toolkit::TApplication::instance()->Terminated();
        dialogUpDuring = about.isVisible() && about.inModalShowing();
        stripShownDuring = form.isVisible();
    });
    form.About1->Click();

    QCOMPARE(errorsDuring, QStringList{"Tempolumen: Cannot make a visible window modal."});
    QVERIFY(!terminatedDuring);
    QVERIFY(dialogUpDuring);
    QVERIFY(stripShownDuring);
    QVERIFY(!toolkit::TApplication::instance()->Terminated());
    QVERIFY(form.isVisible());
    QVERIFY(form.isEnabled());
    const int count = program.state.BeatCount;
    program.timers.advance(1000);
    QCOMPARE(program.state.BeatCount, count + 2);
    QCOMPARE(program.errors.size(), 1);
}

// The version the dialog shows is the one the build, the package and the metainfo carry.
void TestAbout::showsTheProjectVersion() {
    test::ProgramFixture program;
    program.create();
    QCOMPARE(program.about().Label1->Caption(),
             QStringLiteral("Version " TEMPOLUMEN_PROJECT_VERSION));
}

// The dialog's icon is the program's main icon, of whose two pictures the first counts: the red
// disc on the left, the lime one on the right, as the strip has it.
void TestAbout::windowIconIsTheProgramsFirstPicture() {
    test::ProgramFixture program;
    program.create();
    const QIcon icon = program.about().windowIcon();
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.pixel(8, 15), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(21, 15), qRgb(0, 255, 0));
    QCOMPARE(image, program.form()
                        .windowIcon()
                        .pixmap(QSize(32, 32))
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32));
}

TEMPOLUMEN_TEST_MAIN(TestAbout)
#include "test_about.moc"
