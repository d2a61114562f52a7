#include "toolkit/x11/atoms.h"

#include "toolkit/x11/x11_screen.h"
#include "toolkit/x11/xcb_reply.h"

#include <xcb/xcb.h>

#include <cstring>
#include <optional>

namespace tempolumen::toolkit {
namespace {

// In the order of Atom.
constexpr std::array<const char*, static_cast<std::size_t>(Atom::Count)> Names{
    "WM_PROTOCOLS",         "WM_DELETE_WINDOW", "WM_TAKE_FOCUS",
    "WM_CHANGE_STATE",      "XdndEnter",        "XdndPosition",
    "XdndStatus",           "XdndLeave",        "XdndDrop",
    "XdndFinished",         "_XEMBED",          "MANAGER",
    "_QT_CLOSE_CONNECTION", "_NET_SUPPORTED",   "_NET_SUPPORTING_WM_CHECK",
    "_NET_ACTIVE_WINDOW",   "_NET_WM_STATE",    "_NET_WM_STATE_MODAL",
    "_NET_WM_MOVERESIZE",   "_NET_WM_PING",     "_NET_WM_SYNC_REQUEST",
    "_NET_WM_CONTEXT_HELP",
};

} // namespace

Atoms::Atoms(xcb_connection_t* connection) {
    std::array<xcb_intern_atom_cookie_t, Names.size()> cookies{};
    for (std::size_t i = 0; i < Names.size(); ++i) {
        cookies[i] = xcb_intern_atom(connection, 0,
                                     static_cast<std::uint16_t>(std::strlen(Names[i])), Names[i]);
    }
    for (std::size_t i = 0; i < Names.size(); ++i) {
        const auto reply = xcbReply(xcb_intern_atom_reply, connection, cookies[i]);
        ids_[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
}

const Atoms* Atoms::current() {
    static const std::optional<Atoms> atoms = []() -> std::optional<Atoms> {
        const X11Screen* screen = X11Screen::current();
        return screen != nullptr ? std::optional<Atoms>(std::in_place, screen->connection)
                                 : std::nullopt;
    }();
    return atoms ? &*atoms : nullptr;
}

} // namespace tempolumen::toolkit
