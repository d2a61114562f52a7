#include "toolkit/forms/fixed_size.h"

#include "toolkit/base/window_manager.h"

#include <QWidget>

namespace tempolumen::toolkit {
namespace {

constexpr Qt::WindowStates Filling = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

void FixedSize::set(QSize size) {
    refusals_ = 0;
    askedBack_ = false;
    window_.setFixedSize(size);
}

bool FixedSize::holds() const {
    return window_.isWindow() && window_.minimumSize() == window_.maximumSize();
}

void FixedSize::sizeChanged() {
    if (!holds()) {
        refusals_ = 0;
        return;
    }
    if (window_.size() == window_.minimumSize()) {
        // The answer to the window's own request is no sign that the other side gave in: a
        // client or manager that insists gives its size again, and the rounds go on counting.
        if (!askedBack_) {
            refusals_ = 0;
        }
        askedBack_ = false;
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
                askedBack_ = true;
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
