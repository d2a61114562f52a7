/*
 * Passes key presses and releases to Qt's window system layer, so that they take the route of real
 * keys through the application.
 */
#include "tests/ui/monkey/key_sender.h"

#include "tests/ui/monkey/describe.h"

#include <QPointer>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>

namespace tempolumen::test::monkey {

void sendKeyEvent(QWindow* window, QEvent::Type type, int code, Qt::KeyboardModifiers mods,
                  bool autorep) {
    if (window != nullptr) {
        qt_handleKeyEvent(window, type, code, mods, textFor(code, mods), autorep);
    }
}

void sendKey(QWindow* window, int code, Qt::KeyboardModifiers mods, bool autorep, bool release) {
    // A guarded pointer turns null if the press destroys the window, which the plain pointer would
    // not show.
    QPointer<QWindow> target(window);
    sendKeyEvent(window, QEvent::KeyPress, code, mods, autorep);
    if (release && target != nullptr) {
        sendKeyEvent(target, QEvent::KeyRelease, code, mods, autorep);
    }
}

} // namespace tempolumen::test::monkey
