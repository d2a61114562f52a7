#include "toolkit/x11/dialog_hints.h"

#include "toolkit/x11/x11_screen.h"

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tempolumen::toolkit {
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Adds or removes _NET_WM_STATE_MODAL in the window's _NET_WM_STATE, keeping the rest. Qt sets
// it only for a window with a Qt modality, which would also block the other windows on Qt's
// terms; ShowModal disables them itself and enables them again however the showing ends, so the
// window has none, and the state is set here.
void setModalState(const QWidget& window, bool modal) {
    const X11Screen* screen = X11Screen::current();
    if (screen == nullptr || window.windowHandle() == nullptr) {
        return;
    }
    xcb_connection_t* connection = screen->connection;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t modalState = internAtom(connection, "_NET_WM_STATE_MODAL");
    if (state == XCB_ATOM_NONE || modalState == XCB_ATOM_NONE) {
        return;
    }
    std::vector<xcb_atom_t> states;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (reply != nullptr && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        states.assign(first, first + xcb_get_property_value_length(reply.get()) / 4);
    }
    std::erase(states, modalState);
    if (modal) {
        states.push_back(modalState);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}

} // namespace

void markModalDialog(QWidget& window, const QWidget* owner) {
    if (window.windowType() != Qt::Dialog) {
        window.setWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
    window.winId(); // the native window, to hang the hints on
    // Without an owner on the screen Qt makes the dialog transient for the program's group.
    const bool ownerShown = owner != nullptr && owner->isVisible() && owner->windowHandle();
    window.windowHandle()->setTransientParent(ownerShown ? owner->windowHandle() : nullptr);
    setModalState(window, true);
}

void unmarkModalDialog(QWidget& window) {
    if (window.windowHandle() != nullptr) {
        window.windowHandle()->setTransientParent(nullptr);
    }
    setModalState(window, false);
}

} // namespace tempolumen::toolkit
