/*
 * Gives the program's X11 atoms compile-time names and looks their server ids up by array index.
 * One macro list produces both the enumerators here and the strings that the constructor sends to
 * the server, in the same order, so the two cannot drift apart. Callers take the shared table from
 * current(), check it for nullptr, and index it with an Atom.
 */
#pragma once

#include <array>
#include <cstdint>

// Declared rather than included, which keeps the xcb headers out of the users of this one. For the
// same reason ids are std::uint32_t here, the type behind xcb_atom_t.
struct xcb_connection_t;

namespace tempolumen::toolkit {

// Every atom the program names: one list, which gives the enumeration and the names.
#define TEMPOLUMEN_X11_ATOMS(NAME)                                                                 \
    NAME(WM_PROTOCOLS)                                                                             \
    NAME(WM_DELETE_WINDOW)                                                                         \
    NAME(WM_TAKE_FOCUS)                                                                            \
    NAME(WM_CHANGE_STATE)                                                                          \
    NAME(XdndEnter)                                                                                \
    NAME(XdndPosition)                                                                             \
    NAME(XdndStatus)                                                                               \
    NAME(XdndLeave)                                                                                \
    NAME(XdndDrop)                                                                                 \
    NAME(XdndFinished)                                                                             \
    NAME(_XEMBED)                                                                                  \
    NAME(MANAGER)                                                                                  \
    NAME(_QT_CLOSE_CONNECTION)                                                                     \
    NAME(_NET_SUPPORTED)                                                                           \
    NAME(_NET_SUPPORTING_WM_CHECK)                                                                 \
    NAME(_NET_ACTIVE_WINDOW)                                                                       \
    NAME(_NET_WM_STATE)                                                                            \
    NAME(_NET_WM_STATE_MODAL)                                                                      \
    NAME(_NET_WM_MOVERESIZE)                                                                       \
    NAME(_NET_MOVERESIZE_WINDOW)                                                                   \
    NAME(_NET_WM_ACTION_MOVE)                                                                      \
    NAME(_NET_WM_PING)                                                                             \
    NAME(_NET_WM_SYNC_REQUEST)                                                                     \
    NAME(_NET_WM_CONTEXT_HELP)

// The values run from 0 in list order without gaps, as they serve as array indices: WM_PROTOCOLS
// is 0, XdndEnter is 4. Count follows the last name and so equals the length of the list, which
// sizes both Names and ids_. A new atom needs only a new NAME line.
enum class Atom : std::uint8_t {
#define TEMPOLUMEN_ATOM_ENUMERATOR(name) name,
    TEMPOLUMEN_X11_ATOMS(TEMPOLUMEN_ATOM_ENUMERATOR)
#undef TEMPOLUMEN_ATOM_ENUMERATOR
        Count
};

// The atoms of the list, interned together once per connection (one round trip).
class Atoms {
public:
    // The program's connection's, or nullptr where the platform is not X11.
    static const Atoms* current();
    // Blocks until the server has answered for each name.
    explicit Atoms(xcb_connection_t* connection);

    // The index is not checked, so Atom::Count must not be passed. A result of 0 (XCB_ATOM_NONE)
    // means that the server gave no id for this name.
    std::uint32_t operator[](Atom atom) const { return ids_[static_cast<std::size_t>(atom)]; }

private:
    std::array<std::uint32_t, static_cast<std::size_t>(Atom::Count)> ids_{};
};

} // namespace tempolumen::toolkit
