/*
 * Two non-owning pointers decide what current() returns: an installed manager hides the
 * platform's, and a Qt one steps in while both are null.
 */
#include "toolkit/base/window_manager.h"

#include "toolkit/base/place_back.h"
#include "toolkit/base/qt_window_manager.h"

#include <utility>

namespace tempolumen::toolkit {
namespace {

WindowManager* installed = nullptr;
WindowManager* platform = nullptr;

} // namespace

// One manager may sit in both slots, so each is checked; otherwise current() could return a
// destroyed object.
WindowManager::~WindowManager() {
    if (installed == this) {
        installed = nullptr;
    }
    if (platform == this) {
        platform = nullptr;
    }
}

WindowManager& WindowManager::current() {
    if (installed != nullptr) {
        return *installed;
    }
    if (platform != nullptr) {
        return *platform;
    }
    static QtWindowManager fallback;
    return fallback;
}

void WindowManager::install(WindowManager* manager) {
    installed = manager;
}

void WindowManager::setPlatform(WindowManager* x11) {
    platform = x11;
}

void WindowManager::placeBackWhenShown(QWidget& window, QPoint outer,
                                       std::function<void()> placed) {
    // Hands over this manager, which need not be the one current() returns.
    PlaceBack::whenShown(*this, window, outer, std::move(placed));
}

} // namespace tempolumen::toolkit
