/*
 * Sends single key and pointer events into the program's windows through Qt's test entry points
 * and empties the event queue after each. A pointer event goes to an open popup first, then to the
 * window of a press still held, then to the about dialog or the strip. Held buttons carry over
 * between calls, so a press needs its release.
 */
#include "tests/ui/monkey/hand.h"

#include "tests/support/program_fixture.h"
#include "tests/ui/monkey/describe.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QApplication>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>

namespace tempolumen::test::monkey {

void Hand::key(QWidget* window, int code, Qt::KeyboardModifiers mods) {
    QWidget* popup = QApplication::activePopupWidget();
    // The press may destroy this window, as when it closes a popup; the QPointer then reads null
    // and the release is left out.
    QPointer<QWindow> target = popup != nullptr ? popup->windowHandle() : window->windowHandle();
    qt_handleKeyEvent(target, QEvent::KeyPress, code, mods, textFor(code, mods));
    if (target != nullptr) {
        qt_handleKeyEvent(target, QEvent::KeyRelease, code, mods, textFor(code, mods));
    }
    QCoreApplication::processEvents();
}

void Hand::send(QPoint global, QEvent::Type type, Qt::MouseButton button) {
    QWindow* window = nullptr;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        window = popup->windowHandle();
    } else if (held_ != Qt::NoButton && pressWindow_ != nullptr && pressWindow_->isVisible()) {
        window = pressWindow_;
    } else if (program_.about().isVisible() && program_.about().frameGeometry().contains(global)) {
        window = program_.about().windowHandle(); // it stays on top of the strip
    } else {
        window = program_.form().windowHandle();
    }
    // The buttons are updated before the event goes out, so a left press already carries the left
    // button and its release no longer does.
    if (type == QEvent::MouseButtonPress) {
        if (held_ == Qt::NoButton) {
            pressWindow_ = window;
        }
        held_ |= button;
    } else if (type == QEvent::MouseButtonRelease) {
        held_ &= ~button;
    }
    qt_handleMouseEvent(window, window->mapFromGlobal(QPointF(global)), QPointF(global), held_,
                        button, type, Qt::NoModifier, static_cast<int>(program_.timers.nowMs()));
    QCoreApplication::processEvents();
}

} // namespace tempolumen::test::monkey
