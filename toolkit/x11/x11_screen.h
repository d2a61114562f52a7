#pragma once

#include <cstdint>

struct xcb_connection_t;
struct xcb_screen_t;
struct xcb_visualtype_t;

namespace tempolumen::toolkit {

// The X connection the application object opened and the screen the program runs on: the
// connection's default screen (":0.1" is screen 1), not the first one of the server's list.
struct X11Screen {
    xcb_connection_t* connection = nullptr;
    int number = 0;
    const xcb_screen_t* screen = nullptr;
    std::uint32_t root = 0;
    std::uint32_t rootVisual = 0;
    std::uint8_t depth = 0;

    // The root window's visual, or nullptr where the screen does not list it.
    const xcb_visualtype_t* rootVisualType() const;

    // The program's, or nullptr where the platform is not X11 (the offscreen one included).
    static const X11Screen* current();
    // The screen `number` of a connection, or an X11Screen without a screen where it has none.
    static X11Screen of(xcb_connection_t* connection, int number);
};

} // namespace tempolumen::toolkit
