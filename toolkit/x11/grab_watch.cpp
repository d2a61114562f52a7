#include "toolkit/x11/grab_watch.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

namespace tempolumen::toolkit {
namespace {

// Long enough for a manager on a busy machine; the move that follows starts from the pointer's
// place at the request, so the wait loses none of its way.
constexpr int PatienceMs = 400;

} // namespace

GrabWatch::GrabWatch(std::uint32_t window, std::function<void()> otherwise)
    : window_(window), otherwise_(std::move(otherwise)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    patience_.setSingleShot(true);
    connect(&patience_, &QTimer::timeout, this, [this] {
        const std::function<void()> otherwise = std::move(otherwise_);
        deleteLater();
        otherwise();
    });
    patience_.start(PatienceMs);
}

GrabWatch::~GrabWatch() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void GrabWatch::start(std::uint32_t window, std::function<void()> otherwise) {
    new GrabWatch(window, std::move(otherwise));
}

bool GrabWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!patience_.isActive() || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_FOCUS_OUT) {
        const auto* focus = reinterpret_cast<const xcb_focus_out_event_t*>(event);
        if (focus->event == window_ && focus->mode == XCB_NOTIFY_MODE_GRAB) {
            patience_.stop(); // the manager has the keyboard: the move is its
            deleteLater();
        }
    }
    return false;
}

} // namespace tempolumen::toolkit
