// What a window keeps to against the window manager, with a fake one: a style switch (which
// makes the window anew) keeps its outer place and size, wherever the manager puts a new
// window; a size given from outside is asked back, and a manager that insists wins after a few
// rounds; maximised and full-screen states are left; a drag of the caption bar, and the system
// menu's Move, are the manager's (from the press's own place), or the window's own from where
// it really is.
#include "tests/support/fake_window_manager.h"
#include "tests/support/test_main.h"
#include "toolkit/forms/caption_bar.h"
#include "toolkit/forms/tform.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

using namespace tempolumen;
using test::FakeWindowManager;

namespace {

constexpr QPoint Designed(120, 200);

// A window of 406 x 130 at the designed place, on the screen.
std::unique_ptr<toolkit::TForm> shownForm() {
    auto form = std::make_unique<toolkit::TForm>();
    form->setCaption(QStringLiteral("Probe"));
    form->setClientWidth(400);
    form->setClientHeight(100);
    form->move(Designed);
    form->Show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        return nullptr;
    }
    return form;
}

// Runs the event loop for a while: long enough for a ping-pong of sizes to show.
void settle() {
    for (int i = 0; i < 200; ++i) {
        QCoreApplication::processEvents();
    }
}

// Keys typed into a window as the window system brings them: R, L, D, U the arrows, E Escape,
// n the keypad's Enter, S Shift+Left, any other letter itself.
void typeInto(QWindow* window, const QString& keys) {
    for (const QChar key : keys) {
        static const std::map<QChar, std::pair<Qt::Key, Qt::KeyboardModifiers>> named{
            {u'R', {Qt::Key_Right, {}}},
            {u'L', {Qt::Key_Left, {}}},
            {u'D', {Qt::Key_Down, {}}},
            {u'U', {Qt::Key_Up, {}}},
            {u'E', {Qt::Key_Escape, {}}},
            {u'n', {Qt::Key_Enter, Qt::KeypadModifier}},
            {u'S', {Qt::Key_Left, Qt::ShiftModifier}}};
        if (const auto found = named.find(key); found != named.end()) {
            QTest::keyClick(window, found->second.first, found->second.second);
        } else {
            QTest::keyClick(window, key.toLatin1());
        }
    }
}

// A shown form with a line edit that has the focus, and the system-menu box's Move chosen with
// the pointer on the caption bar (at `pointer`); `client` is where the form's client stood.
struct MoveChosen {
    std::unique_ptr<toolkit::TForm> form;
    QLineEdit* edit = nullptr;
    toolkit::CaptionBar* bar = nullptr;
    QPoint client;
    QPoint pointer;
};

MoveChosen chooseMove(const FakeWindowManager& manager) {
    MoveChosen chosen;
    chosen.form = shownForm();
    if (chosen.form == nullptr) {
        return chosen;
    }
    chosen.edit = new QLineEdit(chosen.form->clientArea());
    chosen.edit->show();
    chosen.edit->setFocus();
    chosen.bar = chosen.form->findChild<toolkit::CaptionBar*>();
    if (chosen.bar == nullptr) {
        chosen.form.reset();
        return chosen;
    }
    chosen.client = manager.placeOf(*chosen.form)->client;
    chosen.pointer = chosen.bar->mapToGlobal(QPoint(200, 9));
    QCursor::setPos(chosen.pointer);
    QTimer::singleShot(0, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            QTest::keyClick(menu, Qt::Key_M);
        }
    });
    chosen.bar->showSystemMenu();
    return chosen;
}

} // namespace

class TestWindowManagerRules : public QObject {
    Q_OBJECT
private slots:
    void styleSwitchKeepsPlaceAndSize_data();
    void styleSwitchKeepsPlaceAndSize();
    void givenSizeAskedBack_data();
    void givenSizeAskedBack();
    void insistingManagerWins();
    void fillingTheScreenLeft_data();
    void fillingTheScreenLeft();
    void captionDrag_data();
    void captionDrag();
    void systemMenuMove_data();
    void systemMenuMove();
    void systemMenuMoveAnsweredLate_data();
    void systemMenuMoveAnsweredLate();
};

void TestWindowManagerRules::styleSwitchKeepsPlaceAndSize_data() {
    QTest::addColumn<QPoint>("frame");
    QTest::addColumn<std::optional<QPoint>>("policy");
    QTest::addColumn<QPoint>("qtOffBy");
    QTest::newRow("a manager that puts a window where it asks")
        << QPoint() << std::optional<QPoint>() << QPoint();
    QTest::newRow("one with a frame") << QPoint(4, 22) << std::optional<QPoint>() << QPoint();
    QTest::newRow("one that places new windows itself")
        << QPoint() << std::optional<QPoint>(QPoint(0, 0)) << QPoint();
    QTest::newRow("one that places them itself, with a frame, and does not tell Qt")
        << QPoint(2, 20) << std::optional<QPoint>(QPoint(50, 60)) << QPoint(2, 20);
}

// Both ways (on top and back): the window comes back to its outer place, at its size.
void TestWindowManagerRules::styleSwitchKeepsPlaceAndSize() {
    QFETCH(QPoint, frame);
    QFETCH(std::optional<QPoint>, policy);
    QFETCH(QPoint, qtOffBy);
    FakeWindowManager manager;
    manager.frame = frame;
    manager.qtOffBy = qtOffBy;
    const auto form = shownForm();
    QVERIFY(form != nullptr);
    const QSize size = form->size();
    const QPoint outer = manager.placeOf(*form)->outer;
    manager.placesShownWindowsAt = policy;
    for (const toolkit::TFormStyle style :
         {toolkit::TFormStyle::fsStayOnTop, toolkit::TFormStyle::fsNormal}) {
        form->setFormStyle(style);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                 style == toolkit::TFormStyle::fsStayOnTop);
        QTRY_COMPARE(manager.placeOf(*form)->outer, outer);
        QCOMPARE(form->size(), size);
    }
}

void TestWindowManagerRules::givenSizeAskedBack_data() {
    QTest::addColumn<QSize>("given");
    QTest::newRow("smaller") << QSize(300, 60);
    QTest::newRow("larger") << QSize(1600, 900);
    QTest::newRow("one pixel") << QSize(1, 1);
    QTest::newRow("only wider") << QSize(500, 130);
}

// Asked back once through the manager, and laid out for its own size again.
void TestWindowManagerRules::givenSizeAskedBack() {
    QFETCH(QSize, given);
    FakeWindowManager manager;
    const auto form = shownForm();
    QVERIFY(form != nullptr);
    const QSize own = form->size();
    const QRect client = form->clientArea()->geometry();
    FakeWindowManager::giveSize(*form, given);
    QCOMPARE(form->size(), given);
    QTRY_COMPARE(form->size(), own);
    QCOMPARE(manager.sizesAsked, std::vector<QSize>{own});
    QCOMPARE(form->clientArea()->geometry(), client);
}

// A manager that gives the same other size back at every request: the window gives in after
// a few rounds and is laid out for that size; once the manager lets it have its own size, the
// next size from outside is asked back again.
void TestWindowManagerRules::insistingManagerWins() {
    FakeWindowManager manager;
    const auto form = shownForm();
    QVERIFY(form != nullptr);
    const QSize own = form->size();
    const QSize forced(500, 90);
    manager.insistsOn = forced;
    FakeWindowManager::giveSize(*form, forced);
    settle();
    QVERIFY2(!manager.sizesAsked.empty(), "the size is asked back at least once");
    QVERIFY2(manager.sizesAsked.size() <= 16,
             qPrintable(QStringLiteral("asked %1 times").arg(manager.sizesAsked.size())));
    const std::size_t rounds = manager.sizesAsked.size();
    settle();
    QCOMPARE(manager.sizesAsked.size(), rounds); // it has stopped asking
    QCOMPARE(form->size(), forced);
    QCOMPARE(form->clientArea()->width(), forced.width() - 2 * toolkit::TForm::FrameWidth);

    manager.insistsOn.reset();
    FakeWindowManager::giveSize(*form, own);
    settle();
    manager.sizesAsked.clear();
    FakeWindowManager::giveSize(*form, forced);
    QTRY_COMPARE(form->size(), own);
    QCOMPARE(manager.sizesAsked, std::vector<QSize>{own});
}

void TestWindowManagerRules::fillingTheScreenLeft_data() {
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen);
    QTest::newRow("both") << (Qt::WindowMaximized | Qt::WindowFullScreen);
}

// A state that fills the screen, set from outside (the manager's own button or key), is left at
// once; the window keeps its size and place.
void TestWindowManagerRules::fillingTheScreenLeft() {
    QFETCH(Qt::WindowStates, state);
    FakeWindowManager manager;
    const auto form = shownForm();
    QVERIFY(form != nullptr);
    const QRect geometry = form->geometry();
    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
        form->windowHandle(), state);
    QVERIFY(form->windowState() & state);
    QTRY_VERIFY(!(form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)));
    QCOMPARE(form->geometry(), geometry);
}

void TestWindowManagerRules::captionDrag_data() {
    QTest::addColumn<bool>("managerMoves");
    QTest::addColumn<QPoint>("qtOffBy");
    QTest::newRow("a manager that takes the move") << true << QPoint();
    QTest::newRow("none takes it") << false << QPoint();
    QTest::newRow("none takes it, and Qt's idea of the place is off") << false << QPoint(2, 18);
}

// Pressed far from the window's corner and moved by 20,16: the manager is handed the press's
// own place, or the window follows the pointer from where it really is.
void TestWindowManagerRules::captionDrag() {
    QFETCH(bool, managerMoves);
    QFETCH(QPoint, qtOffBy);
    FakeWindowManager manager;
    manager.takesMoves = managerMoves;
    manager.qtOffBy = qtOffBy;
    const auto form = shownForm();
    QVERIFY(form != nullptr);
    auto* bar = form->findChild<toolkit::CaptionBar*>();
    QVERIFY(bar != nullptr);
    const QPoint client = manager.placeOf(*form)->client;
    const QPoint press(300, 7);
    QTest::mousePress(bar, Qt::LeftButton, {}, press);
    QCOMPARE(manager.systemMovePresses, std::vector<QPoint>{bar->mapToGlobal(press)});
    // The pointer's way on the screen: the bar moves under it.
    const QPoint pressed = bar->mapToGlobal(press);
    QTest::mouseMove(bar, bar->mapFromGlobal(pressed + QPoint(10, 8)));
    QTest::mouseMove(bar, bar->mapFromGlobal(pressed + QPoint(20, 16)));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(pressed + QPoint(20, 16)));
    if (managerMoves) {
        QVERIFY(manager.userMoves.empty());
    } else {
        QVERIFY(!manager.userMoves.empty());
        QCOMPARE(manager.userMoves.back(), client + QPoint(20, 16));
        QCOMPARE(manager.placeOf(*form)->client, client + QPoint(20, 16));
    }
}

void TestWindowManagerRules::systemMenuMove_data() {
    constexpr int step = toolkit::CaptionBar::KeyStep;
    QTest::addColumn<bool>("managerMoves");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a manager takes it") << true << QString() << QPoint() << QString();
    QTest::newRow("the window's own: the pointer, a click")
        << false << QString() << QPoint(50, 30) << QString();
    QTest::newRow("the window's own: the pointer and arrows, Return")
        << false << QStringLiteral("RRDU") << QPoint(50 + 2 * step, 30) << QString();
    QTest::newRow("the window's own: all four arrows, Enter")
        << false << QStringLiteral("LDDn") << QPoint(50 - step, 30 + 2 * step) << QString();
    QTest::newRow("the window's own: Escape puts it back where the move began")
        << false << QStringLiteral("RDE") << QPoint() << QString();
    // Left, the move's, leaves the box's cursor; Shift+Left, not the move's, selects the c.
    QTest::newRow("the window's own: other keys reach the focused control")
        << false << QStringLiteral("abLcSd") << QPoint(50 - step, 30) << QStringLiteral("abd");
}

// The box's Move: handed to the manager as its keyboard move, or, where none takes it, the
// window follows the pointer by 50,30 (and the arrows, typed into the window) from where it
// really is, until a click, Return or Enter, or Escape puts it back; after that neither the
// pointer nor the arrows move it. Keys that are not the move's reach the focused line edit.
void TestWindowManagerRules::systemMenuMove() {
    QFETCH(bool, managerMoves);
    QFETCH(QString, keys);
    QFETCH(QPoint, moved);
    QFETCH(QString, typed);
    FakeWindowManager manager;
    manager.takesMoves = managerMoves;
    manager.qtOffBy = QPoint(2, 18);
    const auto [formOwner, edit, bar, client, pointer] = chooseMove(manager);
    QVERIFY(formOwner != nullptr);
    toolkit::TForm* form = formOwner.get();
    QCOMPARE(manager.keyboardMoves, 1);
    auto moveTo = [bar](QPoint global) { QTest::mouseMove(bar, bar->mapFromGlobal(global)); };
    moveTo(pointer + QPoint(25, 15));
    moveTo(pointer + QPoint(50, 30));
    if (managerMoves) {
        QVERIFY(manager.userMoves.empty());
        return;
    }
    QCOMPARE(manager.placeOf(*form)->client, client + QPoint(50, 30));
    QWindow* window = form->windowHandle();
    typeInto(window, keys);
    if (keys.isEmpty()) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->mapFromGlobal(pointer + QPoint(50, 30)));
    } else if (!keys.endsWith(u'E') && !keys.endsWith(u'n')) {
        QTest::keyClick(window, Qt::Key_Return);
    }
    QCOMPARE(manager.placeOf(*form)->client, client + moved);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    moveTo(pointer + QPoint(90, 90));
    QTest::keyClick(window, Qt::Key_Right);
    QCOMPARE(manager.placeOf(*form)->client, client + moved);
}

void TestWindowManagerRules::systemMenuMoveAnsweredLate_data() {
    constexpr int step = toolkit::CaptionBar::KeyStep;
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<bool>("stillMoving");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<QString>("typed");
    QTest::newRow("dropped after the arrows and Return")
        << QStringLiteral("RRD") + QChar(u'n') << true << false << QStringLiteral("abLc")
        << QPoint(2 * step, step) << QStringLiteral("acb");
    QTest::newRow("dropped after the arrows: the window's own move goes on from there")
        << QStringLiteral("RD") << true << true << QString() << QPoint(step, step) << QString();
    QTest::newRow("dropped after Escape: the window stays")
        << QStringLiteral("RE") << true << false << QStringLiteral("abLc") << QPoint()
        << QStringLiteral("acb");
    QTest::newRow("taken by the manager: the keys after are the window's again")
        << QString() << false << false << QStringLiteral("abLc") << QPoint()
        << QStringLiteral("acb");
}

// A manager slow to answer the Move: the move's keys pressed before it drops the move are the
// window's own move's (not a tempo step, nor the dialog's OK); once it takes the move, they go
// back to the focused control.
void TestWindowManagerRules::systemMenuMoveAnsweredLate() {
    QFETCH(QString, before);
    QFETCH(bool, dropped);
    QFETCH(bool, stillMoving);
    QFETCH(QString, after);
    QFETCH(QPoint, moved);
    QFETCH(QString, typed);
    FakeWindowManager manager;
    manager.answersLater = true;
    manager.qtOffBy = QPoint(2, 18);
    const auto [formOwner, edit, bar, client, pointer] = chooseMove(manager);
    QVERIFY(formOwner != nullptr);
    toolkit::TForm* form = formOwner.get();
    QVERIFY(manager.unanswered != nullptr);
    QWindow* window = form->windowHandle();
    typeInto(window, before);
    QCOMPARE(manager.placeOf(*form)->client, client);
    if (dropped) {
        const std::function<void()> answer = std::exchange(manager.unanswered, nullptr);
        answer();
    } else {
        manager.unanswered = nullptr;
    }
    QCOMPARE(QWidget::mouseGrabber() == bar, stillMoving);
    if (stillMoving) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->mapFromGlobal(QCursor::pos()));
    }
    typeInto(window, after);
    QCOMPARE(manager.placeOf(*form)->client, client + moved);
    QCOMPARE(edit->text(), typed);
}

TEMPOLUMEN_TEST_MAIN(TestWindowManagerRules)
#include "test_window_manager_rules.moc"
