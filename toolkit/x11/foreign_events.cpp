#include "toolkit/x11/foreign_events.h"

#include "toolkit/x11/x11_screen.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tempolumen::toolkit {
namespace {

// The client message types Qt's X11 platform acts on or ignores on purpose, WM_PROTOCOLS first.
constexpr const char* KnownTypes[] = {
    "WM_PROTOCOLS",
    "XdndEnter",
    "XdndPosition",
    "XdndStatus",
    "XdndLeave",
    "XdndDrop",
    "XdndFinished",
    "_XEMBED",
    "_NET_ACTIVE_WINDOW",
    "MANAGER",
    "_NET_WM_STATE",
    "WM_CHANGE_STATE",
    "_QT_CLOSE_CONNECTION",
};
// The window manager protocols Qt takes part in (WM_PROTOCOLS' first datum).
constexpr const char* KnownProtocols[] = {
    "WM_DELETE_WINDOW",     "WM_TAKE_FOCUS",        "_NET_WM_PING",
    "_NET_WM_SYNC_REQUEST", "_NET_WM_CONTEXT_HELP",
};

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The program's window with this id, if it has one (Qt's windows that exist on the server).
const QWindow* windowOf(xcb_window_t id) {
    const QWindowList windows = QGuiApplication::allWindows();
    const auto found = std::find_if(windows.begin(), windows.end(), [id](const QWindow* w) {
        return w->handle() != nullptr && static_cast<xcb_window_t>(w->winId()) == id;
    });
    return found != windows.end() ? *found : nullptr;
}

// A synthetic ConfigureNotify keeps its place; its size becomes the one the server has.
// Returns false when the event is to be dropped.
bool takeOnlyPlace(xcb_configure_notify_event_t& event) {
    const QWindow* window = windowOf(event.window);
    if (window == nullptr) {
        return true; // not ours; Qt drops it
    }
    if (!window->isTopLevel()) {
        return false; // a native window inside another moves with it, never on its own
    }
    const X11Screen* screen = X11Screen::current();
    if (screen == nullptr) {
        return false;
    }
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(screen->connection,
                               xcb_get_geometry(screen->connection, event.window), nullptr),
        &std::free);
    if (geometry == nullptr) {
        return false; // gone: nothing to tell Qt
    }
    event.width = geometry->width;
    event.height = geometry->height;
    event.border_width = geometry->border_width;
    return true;
}

template <std::size_t N>
std::vector<std::uint32_t> atoms(xcb_connection_t* connection, const char* const (&names)[N]) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char* name : names) {
        cookies.push_back(
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    }
    std::vector<std::uint32_t> result;
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        result.push_back(reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
    }
    return result;
}

} // namespace

ForeignEventFilter::ForeignEventFilter() {
    const X11Screen* screen = X11Screen::current();
    if (screen == nullptr) {
        return;
    }
    known_ = atoms(screen->connection, KnownTypes);
    protocols_ = atoms(screen->connection, KnownProtocols);
}

bool ForeignEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (known_.empty() || eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const bool synthetic = (event->response_type & 0x80) != 0;
    switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY:
        return synthetic && !takeOnlyPlace(*reinterpret_cast<xcb_configure_notify_event_t*>(event));
    case XCB_CLIENT_MESSAGE: {
        const auto& client = *reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (std::find(known_.begin(), known_.end(), client.type) == known_.end()) {
            return true;
        }
        if (client.type == known_.front()) {
            if (std::find(protocols_.begin(), protocols_.end(), client.data.data32[0]) ==
                protocols_.end()) {
                return true;
            }
            const QWindow* window = windowOf(client.window);
            return window != nullptr && !window->isTopLevel();
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace tempolumen::toolkit
