/*
 * Sends made-up events to a window over a private xcb connection. configure() and message() fill
 * an event, send it and pass the last request's sequence number to sent(), which blocks for the
 * server's verdict. True means the server accepted that request, not that the window's program
 * acted on it.
 */
#include "foreign_event.h"

#include "atoms.h"

#include <xcb/xcb.h>

#include <cstdlib>

ForeignEvent::ForeignEvent() : connection_(xcb_connect(nullptr, nullptr)) {}

ForeignEvent::~ForeignEvent() {
    xcb_disconnect(connection_);
}

bool ForeignEvent::connected() const {
    return xcb_connection_has_error(connection_) == 0;
}

std::uint32_t ForeignEvent::atom(const std::string& name) {
    return internAtom(connection_, name);
}

// Rebuilds the cookie from its sequence number, its sole field, so the header needs no xcb cookie
// type. An error returned here is the caller's to free.
bool ForeignEvent::sent(unsigned int sequence) {
    xcb_generic_error_t* error = xcb_request_check(connection_, xcb_void_cookie_t{sequence});
    if (error != nullptr) {
        std::free(error);
        return false;
    }
    return true;
}

bool ForeignEvent::configure(std::uint32_t window, int x, int y, int width, int height) {
    if (!connected()) {
        return false;
    }
    xcb_configure_notify_event_t event{};
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = window;
    event.window = window;
    // The protocol carries 16 bits here, so 40000 would arrive as -25536.
    event.x = static_cast<std::int16_t>(x);
    event.y = static_cast<std::int16_t>(y);
    event.width = static_cast<std::uint16_t>(width);
    event.height = static_cast<std::uint16_t>(height);
    // Reaches just the clients that selected StructureNotify on this window.
    const xcb_void_cookie_t cookie =
        xcb_send_event_checked(connection_, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                               reinterpret_cast<const char*>(&event));
    return sent(cookie.sequence);
}

bool ForeignEvent::message(std::uint32_t window, const std::string& type, const std::string& datum,
                           int count) {
    if (!connected()) {
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(type);
    event.data.data32[0] = datum.empty() ? std::uint32_t{XCB_ATOM_NONE} : atom(datum);
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With count 3 this loop sends two and the checked send below the third.
    for (int i = 1; i < count; ++i) {
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
    }
    // The last one checked: the server has taken them all once it answers.
    const xcb_void_cookie_t cookie = xcb_send_event_checked(
        connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    return sent(cookie.sequence);
}
