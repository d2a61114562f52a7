#include "toolkit/x11/grab_watch.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

namespace tempolumen::toolkit {
namespace {

// Long enough for a manager on a busy machine; the move that follows starts from the pointer's
// place at the request, so the wait loses none of its way.
constexpr int PatienceMs = 400;

bool managerTook(const xcb_generic_event_t& event, xcb_window_t window) {
    switch (event.response_type & 0x7f) {
    case XCB_FOCUS_OUT: {
        // The keyboard, for the keys that move the window.
        const auto& focus = reinterpret_cast<const xcb_focus_out_event_t&>(event);
        return focus.event == window && focus.mode == XCB_NOTIFY_MODE_GRAB;
    }
    case XCB_LEAVE_NOTIFY: {
        // Or its own window over the screen, which takes the pointer from under this one
        // without a grab (a grab alone is no sign: a manager that will not move may grab).
        const auto& crossing = reinterpret_cast<const xcb_leave_notify_event_t&>(event);
        return crossing.event == window && crossing.mode == XCB_NOTIFY_MODE_NORMAL &&
               crossing.detail != XCB_NOTIFY_DETAIL_INFERIOR;
    }
    default:
        return false;
    }
}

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
    if (managerTook(*event, window_)) {
        patience_.stop(); // the move is the manager's
        deleteLater();
    }
    return false;
}

} // namespace tempolumen::toolkit
