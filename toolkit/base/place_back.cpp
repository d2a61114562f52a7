#include "toolkit/base/place_back.h"

#include "toolkit/base/window_manager.h"

#include <QEvent>
#include <QWindow>

namespace tempolumen::toolkit {

PlaceBack::PlaceBack(WindowManager& manager, QWidget& window, QPoint outer)
    : QObject(window.windowHandle()), manager_(manager), window_(&window), outer_(outer) {
    window.windowHandle()->installEventFilter(this);
}

void PlaceBack::whenShown(WindowManager& manager, QWidget& window, QPoint outer) {
    if (window.windowHandle() == nullptr) {
        return; // nothing made: nothing a manager could have placed
    }
    for (PlaceBack* earlier : window.windowHandle()->findChildren<PlaceBack*>()) {
        delete earlier; // the latest wish counts
    }
    new PlaceBack(manager, window, outer);
}

bool PlaceBack::eventFilter(QObject* watched, QEvent* event) {
    auto* handle = qobject_cast<QWindow*>(watched);
    if (event->type() != QEvent::Expose || handle == nullptr || !handle->isExposed()) {
        return false;
    }
    if (window_ != nullptr) {
        if (const std::optional<ScreenPlace> now = manager_.placeOf(*window_);
            now && now->outer != outer_) {
            manager_.askPlace(*window_, now->client + (outer_ - now->outer));
        }
    }
    deleteLater();
    handle->removeEventFilter(this);
    return false;
}

} // namespace tempolumen::toolkit
