/*
 * Turns an atom's name into its number with one blocking round trip; the reply is malloc memory
 * that the caller must free, hence the deleter.
 */
#include "atoms.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

xcb_atom_t internAtom(xcb_connection_t* connection, const std::string& name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
            nullptr),
        &std::free);
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
