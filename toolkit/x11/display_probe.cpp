/*
 * Tests a display name by connecting to it and turns the outcome into a sentence for the user, or
 * into nullopt when nothing stands in the way. A failed connection is explained from xcb's error
 * code. After a successful one, the screen that the name selects is looked up and its root visual
 * and depth are judged. Both paths end in the same disconnect.
 */
#include "toolkit/x11/display_probe.h"

#include "toolkit/x11/x11_screen.h"

#include <xcb/xcb.h>

namespace tempolumen::toolkit {
namespace {

std::string quoted(const QByteArray& text) {
    return '"' + text.toStdString() + '"';
}

// DirectColor needs no case of its own: it is the one class left of the six that the X protocol
// defines.
const char* visualClassName(std::uint8_t visualClass) {
    switch (visualClass) {
    case XCB_VISUAL_CLASS_STATIC_GRAY:
        return "StaticGray";
    case XCB_VISUAL_CLASS_GRAY_SCALE:
        return "GrayScale";
    case XCB_VISUAL_CLASS_STATIC_COLOR:
        return "StaticColor";
    case XCB_VISUAL_CLASS_PSEUDO_COLOR:
        return "PseudoColor";
    case XCB_VISUAL_CLASS_TRUE_COLOR:
        return "TrueColor";
    default:
        return "DirectColor";
    }
}

// Qt's windows are painted in images of 15, 16, 24 or 32 bits a pixel, shown as they are: on a
// colour-mapped or shallower screen they stay black.
std::optional<std::string> screenProblem(const X11Screen& screen, const QByteArray& display) {
    // May be null, in which case the screen is refused and the message says "unknown" for the
    // class.
    const xcb_visualtype_t* visual = screen.rootVisualType();
    const int depth = screen.depth;
    if (visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && depth >= 15) {
        return std::nullopt;
    }
    // An 8-bit PseudoColor screen 0 gives "its screen 0 has 8-bit PseudoColor pixels".
    return "cannot draw on the X display " + quoted(display) + ": its screen " +
           std::to_string(screen.number) + " has " + std::to_string(depth) + "-bit " +
           (visual != nullptr ? visualClassName(visual->_class) : "unknown") +
           " pixels, and the program needs TrueColor of 15 bits or more";
}

} // namespace

std::optional<std::string> x11DisplayProblem(const QByteArray& display) {
    int number = 0;
    // xcb_connect does not return null on failure but a connection object in an error state, so
    // the error has to be asked for, and the object is released below in either case. It also
    // stores the screen number from the display name in `number`.
    xcb_connection_t* connection = xcb_connect(display.constData(), &number);
    const int error = xcb_connection_has_error(connection);
    std::optional<std::string> problem;
    switch (error) {
    case 0: {
        const X11Screen screen = X11Screen::of(connection, number);
        problem = screen.screen != nullptr ? screenProblem(screen, display)
                                           : "cannot connect to the X display " + quoted(display) +
                                                 ": the server has no such screen";
        break;
    }
    case XCB_CONN_CLOSED_PARSE_ERR:
        problem =
            "cannot connect to the X display " + quoted(display) + ": that is not a display name";
        break;
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        problem = "cannot connect to the X display " + quoted(display) +
                  ": the server has no such screen";
        break;
    default:
        problem = "cannot connect to the X display " + quoted(display) +
                  " (no X server there, or it refused the connection)";
        break;
    }
    // The message owns its text, so nothing of the connection is needed from here on.
    xcb_disconnect(connection);
    return problem;
}

} // namespace tempolumen::toolkit
