#pragma once

#include <QSize>

class QWidget;

namespace tempolumen::toolkit {

// The one rule of a dialog frame's size: it is fixed. The window manager is told so (minimum
// and maximum alike, so that it offers no resizing, maximising or full screen). A size given
// from outside all the same (a client's request honoured without a manager, or a manager that
// ignores the hints) is asked back at once, and a manager that insists wins after a few rounds,
// so that the two do not play ping-pong. A maximised or full-screen state is left at once.
class FixedSize {
public:
    static constexpr int MaxRefusals = 8;

    explicit FixedSize(QWidget& window) : window_(window) {}

    void set(QSize size);
    // The window's size changed, by its own request or from outside.
    void sizeChanged();
    // The window's state changed.
    void stateChanged();

private:
    bool holds() const;

    QWidget& window_;
    int refusals_ = 0; // sizes taken back in a row
};

} // namespace tempolumen::toolkit
