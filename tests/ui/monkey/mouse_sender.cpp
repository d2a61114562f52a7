#include "tests/ui/monkey/mouse_sender.h"

#include "tests/support/program_fixture.h"
#include "tests/ui/monkey/input_driver.h"
#include "tests/ui/monkey/model.h"
#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/tmemo.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tspinbutton.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QWindow>
#include <QtTest/qtestmouse.h>

#include <algorithm>

namespace tempolumen::test::monkey {

MouseSender::MouseSender(ProgramFixture& program, Model& model)
    : program_(program), form_(program.form()), about_(program.about()), model_(model) {}

QWindow* MouseSender::windowUnder(QPoint global) const {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup->windowHandle();
    }
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        return grabber->window()->windowHandle();
    }
    if (about_.isVisible() && about_.frameGeometry().contains(global)) {
        return about_.windowHandle();
    }
    if (form_.isVisible() && !form_.isMinimized() && form_.frameGeometry().contains(global)) {
        return form_.windowHandle();
    }
    return nullptr;
}

QPoint MouseSender::onScreen(QPoint global) {
    return {std::clamp(global.x(), 0, ScreenWidth - 1),
            std::clamp(global.y(), 0, ScreenHeight - 1)};
}

QPoint MouseSender::beside(const QMenu* menu) {
    const QRect box = menu->geometry();
    return {box.right() + 8, box.center().y()};
}

QRect MouseSender::okBox() const {
    const QWidget* ok = about_.OKButton->button();
    return {ok->mapToGlobal(QPoint(0, 0)), ok->size()};
}

// An open popup takes the press, and one that closes on it does not hand it on: Qt replays
// such a press only where the popup could grab the pointer, which windows on the offscreen
// platform cannot.
QWindow* MouseSender::pressTarget(QPoint global) const {
    if (held_ != Qt::NoButton || QWidget::mouseGrabber() != nullptr) {
        return nullptr;
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup->windowHandle();
    }
    if (about_.isVisible() && about_.frameGeometry().contains(global)) {
        return about_.windowHandle();
    }
    if (form_.isVisible() && !form_.isMinimized() && form_.frameGeometry().contains(global)) {
        return form_.windowHandle();
    }
    return nullptr;
}

bool MouseSender::stripTakesPointer() const {
    return model_.stripShown && !model_.minimised && !model_.dialogUp &&
           QApplication::activePopupWidget() == nullptr && QWidget::mouseGrabber() == nullptr;
}

void MouseSender::noteLostHold() {
    if (model_.hold.active && !stripTakesPointer()) {
        model_.hold.lost = true;
    }
}

void MouseSender::chooses(QPoint global) {
    deliberate_ = true;
    send(QEvent::MouseButtonRelease, Qt::LeftButton, global);
    deliberate_ = false;
}

QPoint MouseSender::send(QEvent::Type type, Qt::MouseButton button, QPoint global) {
    global = onScreen(global);
    if (type == QEvent::MouseButtonRelease && form_.PopupMenu1->isOpen() && !deliberate_) {
        QMenu* menu = form_.PopupMenu1->menu();
        if (menu->geometry().adjusted(-2, -2, 2, 2).contains(global)) {
            global = onScreen(beside(menu));
        }
    }
    if (type == QEvent::MouseButtonPress && button == Qt::LeftButton && about_.isVisible()) {
        // Not the left button into the notice: a text box that thinks a selection drag is on
        // scrolls itself on the wall clock, and the run would no longer replay. Just beside it.
        QWidget* notice = about_.Memo1;
        const QRect box(notice->mapToGlobal(QPoint(0, 0)), notice->size());
        if (box.contains(global)) {
            global = QPoint(box.right() + 3, global.y());
        }
    }
    if (about_.isVisible() && okBox().contains(global)) {
        // Clear of OK's edge, where the button's own idea of a hit may differ.
        const QRect inner = okBox().adjusted(3, 3, -3, -3);
        global = QPoint(std::clamp(global.x(), inner.left(), inner.right()),
                        std::clamp(global.y(), inner.top(), inner.bottom()));
    }
    QWindow* window = nullptr;
    if (held_ != Qt::NoButton && pressWindow_ != nullptr && pressWindow_->isVisible() &&
        QApplication::activePopupWidget() == nullptr) {
        window = pressWindow_; // the press window keeps the pointer until every button is up
    } else {
        window = windowUnder(global);
    }
    // What the event does to a held arrow: a release steps when it is over the pressed half,
    // a move decides whether the auto-repeat goes on. A left press the arrows take starts it.
    noteLostHold();
    const bool reachesArrows = model_.hold.active && !model_.hold.lost && stripTakesPointer();
    const QPoint spinLocal = form_.SpinButton1->mapFromGlobal(global);
    Half pressed = Half::None;
    if (type == QEvent::MouseButtonRelease && button == Qt::LeftButton && model_.hold.active) {
        if (reachesArrows && model_.over(model_.hold.half, spinLocal)) {
            model_.tempo(model_.hold.half == Half::Up ? 1 : -1);
        }
        model_.hold = Hold{};
    } else if (type == QEvent::MouseMove && reachesArrows) {
        model_.hold.over = model_.over(model_.hold.half, spinLocal);
    } else if (type == QEvent::MouseButtonPress && button == Qt::LeftButton) {
        QWindow* target = pressTarget(global);
        if (target == form_.windowHandle() && !model_.dialogUp && !model_.hold.active) {
            pressed = model_.halfAt(spinLocal);
        }
    }
    if (type == QEvent::MouseButtonPress) {
        if (held_ == Qt::NoButton) {
            pressWindow_ = window;
        }
        held_ |= button;
    } else if (type == QEvent::MouseButtonRelease) {
        held_ &= ~button;
    }
    pointer_ = global;
    if (window != nullptr) {
        const QPointF local = window->mapFromGlobal(QPointF(global));
        qt_handleMouseEvent(window, local, QPointF(global), held_, button, type, Qt::NoModifier,
                            static_cast<int>(program_.timers.nowMs()));
    }
    if (held_ == Qt::NoButton) {
        pressWindow_ = nullptr;
    }
    if (pressed != Half::None) {
        model_.press(pressed);
    }
    return global;
}

void MouseSender::releaseAll(QPoint at) {
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (held_ & button) {
            send(QEvent::MouseButtonRelease, button, at);
            QCoreApplication::processEvents();
        }
    }
}

} // namespace tempolumen::test::monkey
