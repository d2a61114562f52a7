/*
 * Finds one screen in the server's setup data and copies its root window, visual and depth into a
 * plain value. current() takes the connection from Qt and the screen number from DISPLAY, hands
 * both to of() and keeps the result. A null screen pointer marks failure; otherwise it points into
 * the connection's own setup data and is valid only while that connection is open.
 */
#include "toolkit/x11/x11_screen.h"

#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace tempolumen::toolkit {

X11Screen X11Screen::of(xcb_connection_t* connection, int number) {
    X11Screen result;
    result.connection = connection;
    result.number = number;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // rem counts the screens left, the current one included: with two screens, number 1 steps once
    // and leaves 1, while number 2 leaves 0 and finds none.
    for (int i = 0; i < number && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (number >= 0 && screens.rem > 0) {
        result.screen = screens.data;
        result.root = screens.data->root;
        result.rootVisual = screens.data->root_visual;
        result.depth = screens.data->root_depth;
    }
    return result;
}

const xcb_visualtype_t* X11Screen::rootVisualType() const {
    if (screen == nullptr) {
        return nullptr;
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == rootVisual) {
                return visuals.data;
            }
        }
    }
    return nullptr;
}

const X11Screen* X11Screen::current() {
    // The first call settles the answer for the whole run, nullptr included, so it must come after
    // the application object exists.
    static const X11Screen screen = []() -> X11Screen {
        auto* x11 = qGuiApp != nullptr
                        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr;
        // The offscreen platform answers to the X11 interface too, without a connection.
        xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
        if (connection == nullptr) {
            return {};
        }
        // Qt connected to $DISPLAY (the program passes it no -display), whose screen part is
        // the default screen.
        int number = 0;
        const QByteArray display = qgetenv("DISPLAY");
        char* host = nullptr;
        int displayNumber = 0;
        if (xcb_parse_display(display.constData(), &host, &displayNumber, &number) == 0) {
            number = 0;
        }
        std::free(host);
        return of(connection, number);
    }();
    return screen.screen != nullptr ? &screen : nullptr;
}

} // namespace tempolumen::toolkit
