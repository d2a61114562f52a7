/*
 * Interns the listed atoms in two passes: all requests go out first, then the replies are
 * collected. Names is built from the same list as the enumeration, so one index means the same
 * atom in Names, cookies and ids_.
 */
#include "toolkit/x11/atoms.h"

#include "toolkit/x11/x11_screen.h"
#include "toolkit/x11/xcb_reply.h"

#include <xcb/xcb.h>

#include <cstring>
#include <optional>

namespace tempolumen::toolkit {
namespace {

constexpr std::array<const char*, static_cast<std::size_t>(Atom::Count)> Names{
#define TEMPOLUMEN_ATOM_NAME(name) #name,
    TEMPOLUMEN_X11_ATOMS(TEMPOLUMEN_ATOM_NAME)
#undef TEMPOLUMEN_ATOM_NAME
};

} // namespace

Atoms::Atoms(xcb_connection_t* connection) {
    std::array<xcb_intern_atom_cookie_t, Names.size()> cookies{};
    for (std::size_t i = 0; i < Names.size(); ++i) {
        // The 0 is only_if_exists, so the server creates a name it does not know yet;
        // XCB_ATOM_NONE below therefore stands for a request that failed.
        cookies[i] = xcb_intern_atom(connection, 0,
                                     static_cast<std::uint16_t>(std::strlen(Names[i])), Names[i]);
    }
    for (std::size_t i = 0; i < Names.size(); ++i) {
        const auto reply = xcbReply(xcb_intern_atom_reply, connection, cookies[i]);
        ids_[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
}

const Atoms* Atoms::current() {
    // Settled at the first call and kept, the empty result included.
    static const std::optional<Atoms> atoms = []() -> std::optional<Atoms> {
        const X11Screen* screen = X11Screen::current();
        return screen != nullptr ? std::optional<Atoms>(std::in_place, screen->connection)
                                 : std::nullopt;
    }();
    return atoms ? &*atoms : nullptr;
}

} // namespace tempolumen::toolkit
