#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

class QWidget;

namespace tempolumen::toolkit {

// Where a top-level widget's native window is on the screen, and the outermost window that
// holds it: the window manager's frame, or the window itself where nothing frames it. Asked of
// the X server, since a manager need not tell Qt how wide its frame is, nor honour the gravity
// of a new window. None outside X11 or for a window not made yet.
struct ScreenPlace {
    QPoint outer;
    QPoint client;
};
std::optional<ScreenPlace> placeOnScreen(const QWidget& window);
// Gives the window the X keyboard focus now. Qt asks with the time of the last event it saw, and
// the X server ignores a request older than the last change of the focus: one made by another
// client since would keep the keyboard away.
void giveKeyboard(const QWidget& window);

// Asks for the window's client at this size, its place left as it is; false outside X11. Qt's
// own request names the place it believes the window at, which a manager that does not say
// where it put a window leaves Qt wrong about.
bool resizeOnScreen(const QWidget& window, QSize size);

// Asks for the window's client at this place on the screen, past Qt, which drops a request for
// where it believes the window already is (and may believe wrongly under such a manager).
void moveOnScreen(const QWidget& window, QPoint client);

} // namespace tempolumen::toolkit
