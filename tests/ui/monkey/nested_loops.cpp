#include "tests/ui/monkey/nested_loops.h"

#include "tests/ui/monkey/describe.h"
#include "tests/ui/monkey/dialog_inputs.h"
#include "tests/ui/monkey/key_sender.h"
#include "tests/ui/monkey/session.h"
#include "toolkit/components/tpopupmenu.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QThread>

#include <vector>

namespace tempolumen::test::monkey {

void NestedLoops::arm() {
    const int generation = ++generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == generation_) {
                onLoop();
            }
        },
        Qt::QueuedConnection);
}

void NestedLoops::onLoop() {
    const int level = QThread::currentThread()->loopLevel();
    arm(); // for whatever nested loop comes next
    if (level <= session_.drivenLevel) {
        return; // not a new loop: just the one being answered, or none at all
    }
    const int outer = session_.drivenLevel;
    const char* outerKind = session_.kind;
    session_.drivenLevel = level;
    QWidget* popup = QApplication::activePopupWidget();
    if (popup != nullptr && popup != session_.form.PopupMenu1->menu()) {
        session_.kind = "system menu answer";
        answerSystemMenu(qobject_cast<QMenu*>(popup));
    } else if (session_.about.inModalShowing() && session_.about.ModalResult() == toolkit::mrNone) {
        dialog_.answer();
    } else {
        session_.fail(
            QStringLiteral("a nested event loop came up with nothing on the screen to answer"));
        QCoreApplication::exit(1);
    }
    session_.drivenLevel = outer;
    session_.kind = outerKind;
}

void NestedLoops::answerSystemMenu(QMenu* menu) {
    if (menu == nullptr) {
        session_.fail(QStringLiteral("a nested loop runs a popup that is not a menu"));
        QCoreApplication::exit(1);
        return;
    }
    Dice& dice = session_.dice;
    MouseSender& mouse = session_.mouse;
    QCoreApplication::processEvents(); // as the dialog: the menu is up before anyone answers it
    mouse.noteLostHold();
    const bool ofDialog = session_.about.inModalShowing();
    std::vector<QAction*> items;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isEnabled()) {
            continue;
        }
        const bool isClose = action->text().startsWith(QLatin1String("&Close"));
        if (isClose && !ofDialog && !session_.quitting) {
            continue; // closing the strip ends the program: only as the last input
        }
        items.push_back(action);
    }
    const int roll = dice.below(100);
    if (roll < 45 || items.empty() || session_.log.failed()) {
        session_.note(QStringLiteral("Escape into the system menu"));
        sendKey(menu->windowHandle(), Qt::Key_Escape, {});
    } else if (roll < 60) {
        const QPoint outside =
            menu->geometry().bottomRight() + QPoint(dice.between(5, 40), dice.between(5, 40));
        session_.note(
            QStringLiteral("left press outside the system menu at %1").arg(describePoint(outside)));
        if (mouse.held() & Qt::LeftButton) {
            mouse.send(QEvent::MouseButtonRelease, Qt::LeftButton, outside);
            QCoreApplication::processEvents();
        }
        mouse.send(QEvent::MouseButtonPress, Qt::LeftButton, outside);
    } else {
        QAction* action =
            items[static_cast<std::size_t>(dice.below(static_cast<int>(items.size())))];
        const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
        if (MouseSender::onScreen(at) != at) {
            // The menu of a window moved off the screen: its item is out of reach.
            session_.note(QStringLiteral("Escape into the system menu, \"%1\" being off the screen")
                              .arg(action->text()));
            sendKey(menu->windowHandle(), Qt::Key_Escape, {});
            return;
        }
        session_.note(QStringLiteral("click \"%1\" in the system menu").arg(action->text()));
        // A button held since the menu came up is let go beside it, where it chooses nothing;
        // the menu may close on that.
        mouse.releaseAll(MouseSender::beside(menu));
        if (menu->isVisible()) {
            mouse.send(QEvent::MouseButtonPress, Qt::LeftButton, at);
        }
        if (menu->isVisible()) {
            if (ofDialog && action->text().startsWith(QLatin1String("&Close"))) {
                session_.dismissalExpected = true;
            }
            mouse.chooses(at);
        }
    }
    if (menu->isVisible() && QApplication::activePopupWidget() == menu) {
        menu->close(); // whatever happened, the loop must end
        session_.fail(QStringLiteral("the system menu stayed open after the answer"));
    }
}

} // namespace tempolumen::test::monkey
