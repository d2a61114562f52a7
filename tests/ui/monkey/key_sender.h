#pragma once

#include <QEvent>
#include <Qt>

class QWindow;

namespace tempolumen::test::monkey {

// A key event through the window system, with the text an X server gives it; none without a
// window (the keys go to another program).
void sendKeyEvent(QWindow* window, QEvent::Type type, int code, Qt::KeyboardModifiers mods,
                  bool autorep);
// A press, and its release unless the key stays down; the release goes nowhere when the press
// took the window away.
void sendKey(QWindow* window, int code, Qt::KeyboardModifiers mods, bool autorep = false,
             bool release = true);

} // namespace tempolumen::test::monkey
