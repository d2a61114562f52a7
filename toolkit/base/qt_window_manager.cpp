/*
 * Does window placement with plain Qt calls alone. Screen changes are passed on as
 * monitorsChanged, and places are given and taken by the client area's corner, with the frame's
 * offset worked out here.
 */
#include "toolkit/base/qt_window_manager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace tempolumen::toolkit {

QtWindowManager::QtWindowManager() {
    if (qGuiApp == nullptr) {
        return;
    }
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        emit monitorsChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &WindowManager::monitorsChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &WindowManager::monitorsChanged);
    // Screens present from the start raise no screenAdded, so they are hooked up here.
    for (QScreen* screen : QGuiApplication::screens()) {
        watchScreen(screen);
    }
}

void QtWindowManager::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &WindowManager::monitorsChanged);
}

QRect QtWindowManager::primaryMonitor() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, callers still get a rectangle that is not empty.
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
}

std::optional<ScreenPlace> QtWindowManager::placeOf(const QWidget& window) const {
    // Before the native window exists there is no place to report; PlaceBack::correct then simply
    // waits for its next look.
    if (!window.testAttribute(Qt::WA_WState_Created)) {
        return std::nullopt;
    }
    return ScreenPlace{window.frameGeometry().topLeft(), window.geometry().topLeft()};
}

// With the frame at (100, 100) and the client area at (104, 130), asking for client (204, 230)
// moves the frame to (200, 200).
void QtWindowManager::askPlace(QWidget& window, QPoint client) {
    // QWidget::move places the frame's corner.
    window.move(client + (window.frameGeometry().topLeft() - window.geometry().topLeft()));
}

void QtWindowManager::moveByUser(QWidget& window, QPoint client) {
    askPlace(window, client);
}

void QtWindowManager::askSize(QWidget& window, QSize size) {
    window.resize(size);
}

bool QtWindowManager::beginSystemMove(QWidget&, QPoint) {
    return false; // no manager to hand a move to
}

void QtWindowManager::beginKeyboardMove(QWidget&, std::function<void()> otherwise) {
    // The fallback runs at once, before this returns.
    otherwise();
}

void QtWindowManager::giveKeyboard(QWidget& window) {
    window.activateWindow();
}

void QtWindowManager::markModalDialog(QWidget& dialog, const QWidget* owner) {
    // Changing the flags hides a visible widget, so a window that is already a dialog is left
    // alone; otherwise just the type bits are replaced and the other hints stay.
    if (dialog.windowType() != Qt::Dialog) {
        dialog.setWindowFlags((dialog.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
    dialog.winId(); // the native window, to hang the hints on
    // Without an owner on the screen Qt makes the dialog transient for the program's group.
    const bool ownerShown = owner != nullptr && owner->isVisible() && owner->windowHandle();
    dialog.windowHandle()->setTransientParent(ownerShown ? owner->windowHandle() : nullptr);
}

void QtWindowManager::unmarkModalDialog(QWidget& dialog) {
    // Without a native window no transient parent was set, so there is nothing to clear.
    if (dialog.windowHandle() != nullptr) {
        dialog.windowHandle()->setTransientParent(nullptr);
    }
}

} // namespace tempolumen::toolkit
