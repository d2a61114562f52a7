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
    const QPoint client = window.geometry().topLeft() + qtOffBy;
    return toolkit::ScreenPlace{client - frame, client};
}

void FakeWindowManager::askPlace(QWidget& window, QPoint client) {
    placesAsked.push_back(client);
    givePlace(window, client - qtOffBy);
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
    if (answersLater) {
        unanswered = std::move(otherwise);
    } else if (!takesMoves) {
        otherwise();
    }
}

bool FakeWindowManager::eventFilter(QObject* watched, QEvent* event) {
    // Places a window by its own policy as it comes on the screen, before it is exposed.
    if (event->type() == QEvent::Show && placesShownWindowsAt) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->isWindow() && widget->windowHandle() != nullptr &&
            widget->windowType() != Qt::Popup) {
            givePlace(*widget, *placesShownWindowsAt + frame - qtOffBy);
        }
    }
    return false;
}

} // namespace tempolumen::test
