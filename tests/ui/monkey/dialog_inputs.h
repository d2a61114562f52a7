#pragma once

#include <Qt>

class QWindow;

namespace tempolumen::test::monkey {

class Session;

// The modal about dialog while it is up: a few inputs into it (keys, the mouse, the clock,
// input at the disabled strip behind it), then OK, in one of its ways.
class DialogInputs {
public:
    explicit DialogInputs(Session& session) : session_(session) {}

    // Answers one modal showing, which ends as this returns.
    void answer();

private:
    void input();
    void key(QWindow* window, int code, Qt::KeyboardModifiers mods);
    void mouseInput();
    // Input aimed at the strip while the dialog is up: the strip must not take any of it.
    void atDisabledStrip();
    // A non-blocking popup inside the dialog (the notice's context menu) goes before OK.
    void closePopups();
    void dismissWithOk();
    // Whether the input just given dismissed the dialog is the driver's to know.
    void checkDismissal();
    bool dismissed() const;

    Session& session_;
};

} // namespace tempolumen::test::monkey
