/*
 * Sends a single client message that asks a window to close, over a private xcb connection. The
 * constructor connects and finds the root window, connected() checks both, and send() refuses to
 * run without them, then blocks until the server accepts or rejects the event.
 */
#include "close_request.h"

#include "atoms.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

CloseRequest::CloseRequest() {
    int screen = 0;
    connection_ = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection_) != 0) {
        // xcb_connect returns an object even on failure, so the destructor can disconnect it
        // regardless; root_ stays 0.
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screen && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    root_ = it.rem > 0 ? it.data->root : 0;
}

CloseRequest::~CloseRequest() {
    xcb_disconnect(connection_);
}

bool CloseRequest::connected() const {
    return xcb_connection_has_error(connection_) == 0 && root_ != 0;
}

bool CloseRequest::send(std::uint32_t window, Route route) {
    if (!connected()) {
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    xcb_window_t destination = window;
    // With an empty mask the server delivers the event to the client that created the window.
    std::uint32_t mask = XCB_EVENT_MASK_NO_EVENT;
    if (route == Route::Direct) {
        event.type = internAtom(connection_, "WM_PROTOCOLS");
        event.data.data32[0] = internAtom(connection_, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
    } else {
        event.type = internAtom(connection_, "_NET_CLOSE_WINDOW");
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = 2; // from a pager or taskbar
        // Only the destination becomes the root; event.window still names the window to close.
        destination = root_;
        mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    }
    xcb_void_cookie_t cookie = xcb_send_event_checked(connection_, 0, destination, mask,
                                                      reinterpret_cast<const char*>(&event));
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    if (error != nullptr) {
        std::free(error);
        return false;
    }
    return true;
}
