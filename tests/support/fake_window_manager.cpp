/*
 * Stands in for the window manager while an instance lives, noting each request and answering
 * through Qt's window system interface. Requests and an application-wide event filter both end in
 * giveSize or givePlace, which change Qt's geometry. Hide events record where a window was, and a
 * later Show event may use that record to place it again.
 */
#include "tests/support/fake_window_manager.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace tempolumen::test {

FakeWindowManager::FakeWindowManager() {
    install(this);
    qApp->installEventFilter(this);
}

FakeWindowManager::~FakeWindowManager() {
    qApp->removeEventFilter(this);
    install(nullptr);
}

void FakeWindowManager::giveSize(QWidget& window, QSize size) {
    // Synchronous delivery has Qt handle the change before this call returns, so a caller can read
    // the new geometry at once.
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        window.windowHandle(), QRect(window.geometry().topLeft(), size));
}

void FakeWindowManager::givePlace(QWidget& window, QPoint client) {
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
        window.windowHandle(), QRect(client, window.size()));
}

std::optional<toolkit::ScreenPlace> FakeWindowManager::placeOf(const QWidget& window) const {
    if (window.windowHandle() == nullptr) {
        return std::nullopt;
    }
    // Inverse of the subtraction in askPlace: with qtOffBy (2,3), a client asked to (100,100) is
    // given to Qt as (98,97) and read back here as (100,100).
    const QPoint client = window.geometry().topLeft() + qtOffBy;
    return toolkit::ScreenPlace{client - frame, client};
}

void FakeWindowManager::askPlace(QWidget& window, QPoint client) {
    placesAsked.push_back(client);
    // The request is noted even when it is refused; moveByUser has no such refusal.
    if (!keepsShownWindows) {
        givePlace(window, client - qtOffBy);
    }
}

void FakeWindowManager::moveByUser(QWidget& window, QPoint client) {
    userMoves.push_back(client);
    givePlace(window, client - qtOffBy);
}

void FakeWindowManager::askSize(QWidget& window, QSize size) {
    sizesAsked.push_back(size);
    // Reported later, as the server's notifications come: the size asked for, then the one a
    // manager that insists gives the window again.
    QMetaObject::invokeMethod(
        &window, [&window, size] { giveSize(window, size); }, Qt::QueuedConnection);
    // Queued after the size asked for, so the insisted size arrives last and wins. The window is
    // the context object, so destroying it drops both calls.
    if (insistsOn) {
        QMetaObject::invokeMethod(
            &window, [&window, forced = *insistsOn] { giveSize(window, forced); },
            Qt::QueuedConnection);
    }
}

bool FakeWindowManager::beginSystemMove(QWidget&, QPoint pressRoot) {
    systemMovePresses.push_back(pressRoot);
    return takesMoves;
}

void FakeWindowManager::beginKeyboardMove(QWidget&, std::function<void()> otherwise) {
    ++keyboardMoves;
    // `otherwise` is kept for the test, run at once when moves are refused, or dropped unrun when
    // the move is taken.
    if (answersLater) {
        unanswered = std::move(otherwise);
    } else if (!takesMoves) {
        otherwise();
    }
}

std::optional<QPoint> FakeWindowManager::placeOnShowing(const QWidget& window) const {
    if (keepsShownWindows) {
        for (const auto& [shown, client] : hiddenAt_) {
            if (shown == window.windowHandle()) {
                // A remembered place comes before the owner rule, so a dialog shown again ignores
                // placesOwnedDialogsAt.
                return client + shiftsShownAgain;
            }
        }
        const auto owner = ownerOf.find(&window);
        if (owner != ownerOf.end() && owner->second != nullptr && owner->second->isVisible() &&
            placesOwnedDialogsAt) {
            return *placesOwnedDialogsAt + frame;
        }
        return std::nullopt;
    }
    if (placesShownWindowsAt) {
        // The policy names the frame's corner; adding the frame gives the client place.
        return *placesShownWindowsAt + frame;
    }
    return std::nullopt;
}

bool FakeWindowManager::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWindow() || widget->windowHandle() == nullptr ||
        widget->windowType() == Qt::Popup) {
        return false;
    }
    if (event->type() == QEvent::Hide) {
        // Dropping the window's old entry, and those of destroyed windows, leaves one place per
        // window: the latest.
        std::erase_if(hiddenAt_, [widget](const auto& hidden) {
            return hidden.first == nullptr || hidden.first == widget->windowHandle();
        });
        hiddenAt_.emplace_back(widget->windowHandle(), placeOf(*widget)->client);
        return false;
    }
    // Places a window by its own policy as it comes on the screen, before it is exposed.
    if (const std::optional<QPoint> client = placeOnShowing(*widget)) {
        givePlace(*widget, *client - qtOffBy);
    }
    return false;
}

} // namespace tempolumen::test
