#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tempolumen::toolkit {

// The one owner of what xcb hands back (replies, and whatever else it allocates with malloc).
struct XcbFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using XcbReply = std::unique_ptr<T, XcbFree>;

// Waits for the reply to `cookie`: xcbReply(xcb_get_geometry_reply, connection, cookie). Empty
// on an error, which is dropped.
template <class Reply, class Cookie>
XcbReply<Reply> xcbReply(Reply* (*wait)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                         xcb_connection_t* connection, Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    XcbReply<Reply> reply(wait(connection, cookie, &error));
    std::free(error);
    return reply;
}

} // namespace tempolumen::toolkit
