#pragma once

#include <array>
#include <cstdint>

struct xcb_connection_t;

namespace tempolumen::toolkit {

// Every atom the program names, interned together once per connection (one round trip).
enum class Atom : std::uint8_t {
    WM_PROTOCOLS,
    WM_DELETE_WINDOW,
    WM_TAKE_FOCUS,
    WM_CHANGE_STATE,
    XdndEnter,
    XdndPosition,
    XdndStatus,
    XdndLeave,
    XdndDrop,
    XdndFinished,
    _XEMBED,
    MANAGER,
    _QT_CLOSE_CONNECTION,
    _NET_SUPPORTED,
    _NET_SUPPORTING_WM_CHECK,
    _NET_ACTIVE_WINDOW,
    _NET_WM_STATE,
    _NET_WM_STATE_MODAL,
    _NET_WM_MOVERESIZE,
    _NET_WM_PING,
    _NET_WM_SYNC_REQUEST,
    _NET_WM_CONTEXT_HELP,
    Count
};

class Atoms {
public:
    // The program's connection's, or nullptr where the platform is not X11.
    static const Atoms* current();
    explicit Atoms(xcb_connection_t* connection);

    std::uint32_t operator[](Atom atom) const { return ids_[static_cast<std::size_t>(atom)]; }

private:
    std::array<std::uint32_t, static_cast<std::size_t>(Atom::Count)> ids_{};
};

} // namespace tempolumen::toolkit
