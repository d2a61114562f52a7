#include "toolkit/forms/fixed_size.h"

#include "toolkit/base/window_manager.h"

#include <QWidget>

namespace tempolumen::toolkit {
namespace {

constexpr Qt::WindowStates Filling = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

void FixedSize::set(QSize size) {
    window_.setFixedSize(size);
}

bool FixedSize::holds() const {
    return window_.isWindow() && window_.minimumSize() == window_.maximumSize();
}

void FixedSize::sizeChanged() {
    if (!holds() || window_.size() == window_.minimumSize()) {
        refusals_ = 0;
        return;
    }
    if (refusals_ >= MaxRefusals) {
        return;
    }
    ++refusals_;
    QMetaObject::invokeMethod(
        &window_,
        [this] {
            // A maximised or full-screen state is refused on its own; leaving it gives the
            // window its size back.
            if (holds() && window_.size() != window_.minimumSize() &&
                !(window_.windowState() & Filling)) {
                WindowManager::current().askSize(window_, window_.minimumSize());
            }
        },
        Qt::QueuedConnection);
}

void FixedSize::stateChanged() {
    // The window manager asks what it has not offered when told to.
    if (window_.windowState() & Filling) {
        QMetaObject::invokeMethod(
            &window_, [this] { window_.setWindowState(window_.windowState() & ~Filling); },
            Qt::QueuedConnection);
    }
}

} // namespace tempolumen::toolkit
