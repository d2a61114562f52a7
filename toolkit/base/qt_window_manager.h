#pragma once

#include "toolkit/base/window_manager.h"

class QScreen;

namespace tempolumen::toolkit {

// The window manager as Qt alone sees it: where no X server is spoken to (the offscreen
// platform), and the base of the X11 one for what Qt knows well (the monitors).
class QtWindowManager : public WindowManager {
    Q_OBJECT
public:
    QtWindowManager();

    QRect primaryMonitor() const override;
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
    void watchScreen(QScreen* screen);
};

} // namespace tempolumen::toolkit
