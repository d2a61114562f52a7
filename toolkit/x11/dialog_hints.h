#pragma once

class QWidget;

namespace tempolumen::toolkit {

// What the window manager is told of a window shown modally: a dialog, transient for its owner
// (for the program's own group when the owner is off the screen), in the modal state. Call
// while the window is off the screen; unmarkModalDialog takes the modal state back after it
// has left the screen again. Outside X11 only the window type is set.
void markModalDialog(QWidget& window, const QWidget* owner);
void unmarkModalDialog(QWidget& window);

} // namespace tempolumen::toolkit
