#pragma once

#include <QPoint>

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
// Asks for the window's client at this place on the screen, past Qt, which drops a request for
// where it believes the window already is (and may believe wrongly under such a manager).
void moveOnScreen(const QWidget& window, QPoint client);

} // namespace tempolumen::toolkit
