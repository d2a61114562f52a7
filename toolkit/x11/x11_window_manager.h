#pragma once

#include "toolkit/base/qt_window_manager.h"

#include <array>
#include <cstdint>

namespace tempolumen::toolkit {

struct X11Screen;
class Atoms;

// The window manager spoken to through the X server, past Qt where Qt's idea of a window goes
// wrong (its place under a manager that does not say where it put it, a move begun inside a
// native child window). The monitors are Qt's, which reads RandR.
class X11WindowManager final : public QtWindowManager {
    Q_OBJECT
public:
    X11WindowManager(const X11Screen& screen, const Atoms& atoms);

    std::optional<ScreenPlace> placeOf(const QWidget& window) const override;
    void askPlace(QWidget& window, QPoint client) override;
    void moveByUser(QWidget& window, QPoint client) override;
    void askSize(QWidget& window, QSize size) override;
    bool beginSystemMove(QWidget& window, QPoint pressRoot) override;
    void beginKeyboardMove(QWidget& window, std::function<void()> otherwise) override;
    void giveKeyboard(QWidget& window) override;
    void markModalDialog(QWidget& dialog, const QWidget* owner) override;
    void unmarkModalDialog(QWidget& dialog) override;

private:
    // Whether a manager runs that says it takes this request (its _NET_SUPPORTED).
    bool managerSupports(std::uint32_t atom) const;
    void setModalState(const QWidget& window, bool modal);
    // A client message about the window to the manager, through the root window.
    void sendToManager(std::uint32_t window, std::uint32_t type,
                       const std::array<std::uint32_t, 5>& data);

    const X11Screen& screen_;
    const Atoms& atoms_;
};

} // namespace tempolumen::toolkit
