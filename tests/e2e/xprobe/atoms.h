#pragma once

#include <xcb/xcb.h>

#include <string>

// The atom of this name on the connection's server (made if new); XCB_ATOM_NONE when the server
// does not answer.
xcb_atom_t internAtom(xcb_connection_t* connection, const std::string& name);
