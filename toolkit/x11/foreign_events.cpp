#include "toolkit/x11/foreign_events.h"

#include "toolkit/x11/atoms.h"
#include "toolkit/x11/x11_screen.h"
#include "toolkit/x11/xcb_reply.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace tempolumen::toolkit {
namespace {

// The client message types Qt's X11 platform acts on or ignores on purpose, WM_PROTOCOLS first.
constexpr Atom KnownTypes[] = {
    Atom::WM_PROTOCOLS,
    Atom::XdndEnter,
    Atom::XdndPosition,
    Atom::XdndStatus,
    Atom::XdndLeave,
    Atom::XdndDrop,
    Atom::XdndFinished,
    Atom::_XEMBED,
    Atom::_NET_ACTIVE_WINDOW,
    Atom::MANAGER,
    Atom::_NET_WM_STATE,
    Atom::WM_CHANGE_STATE,
    Atom::_QT_CLOSE_CONNECTION,
};
// The window manager protocols Qt takes part in (WM_PROTOCOLS' first datum).
constexpr Atom KnownProtocols[] = {
    Atom::WM_DELETE_WINDOW,     Atom::WM_TAKE_FOCUS,        Atom::_NET_WM_PING,
    Atom::_NET_WM_SYNC_REQUEST, Atom::_NET_WM_CONTEXT_HELP,
};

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
    const auto geometry = xcbReply(xcb_get_geometry_reply, screen->connection,
                                   xcb_get_geometry(screen->connection, event.window));
    if (geometry == nullptr) {
        return false; // gone: nothing to tell Qt
    }
    event.width = geometry->width;
    event.height = geometry->height;
    event.border_width = geometry->border_width;
    return true;
}

template <std::size_t N>
std::vector<std::uint32_t> idsOf(const Atoms& atoms, const Atom (&names)[N]) {
    std::vector<std::uint32_t> result;
    for (const Atom name : names) {
        result.push_back(atoms[name]);
    }
    return result;
}

} // namespace

ForeignEventFilter::ForeignEventFilter() {
    const Atoms* atoms = Atoms::current();
    if (atoms == nullptr) {
        return;
    }
    known_ = idsOf(*atoms, KnownTypes);
    protocols_ = idsOf(*atoms, KnownProtocols);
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
