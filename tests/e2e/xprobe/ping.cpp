/*
 * Sends one ping message to a window over an X connection of its own and waits for the copy that
 * comes back on the root window. The root's structure events are selected before the ping goes
 * out, so a quick answer is not missed. The wait alternates between emptying the event queue and
 * sleeping on the socket. A failed or lost connection, a screen number with no root and a timeout
 * all give false.
 */
#include "ping.h"

#include "atoms.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

bool pingWindow(std::uint32_t window, int timeoutMs) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    // xcb_connect returns an object even when it fails, and that one has to be released too, so
    // the holder is set up before the error check.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> hold(connection,
                                                                            &xcb_disconnect);
    if (xcb_connection_has_error(connection) != 0) {
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The default screen comes as a number, but the roots can only be reached by stepping through
    // them.
    for (int i = 0; i < screen && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    if (it.rem == 0) {
        return false;
    }
    const xcb_window_t root = it.data->root;
    // The answer goes to the root window, for those who listen to its structure's changes (or
    // redirect its children's, the window manager).
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = internAtom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = internAtom(connection, "_NET_WM_PING");
    const auto token = static_cast<std::uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff);

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = ping;
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = window;
    event.data.data32[3] = token; // the answer carries it back
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Events may already sit in xcb's own queue, where poll() on the socket would not see
        // them, so the queue is emptied first.
        while (xcb_generic_event_t* next = xcb_poll_for_event(connection)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> got(next, &std::free);
            // The top bit marks an event that another client sent, as the answer is, so it is
            // masked off.
            if ((next->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(next);
                if (answer->window == root && answer->data.data32[0] == ping &&
                    answer->data.data32[3] == token) {
                    return true;
                }
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection) != 0) {
            return false;
        }
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left.count()));
    }
}
