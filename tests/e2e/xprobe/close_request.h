#pragma once

#include <cstdint>

// Asks a window to close the way the rest of a desktop does: a WM_DELETE_WINDOW client message
// straight to the window (no window manager), or a _NET_CLOSE_WINDOW request to the root window
// that the window manager passes on (a taskbar's Close, wmctrl -c).
class CloseRequest {
public:
    enum class Route { Direct, WindowManager };

    // Connects to the display in $DISPLAY; sends nothing yet.
    CloseRequest();
    ~CloseRequest();
    CloseRequest(const CloseRequest&) = delete;
    CloseRequest& operator=(const CloseRequest&) = delete;

    bool connected() const;
    // Sends one request for the window and waits until the server has taken it.
    bool send(std::uint32_t window, Route route);

private:
    struct xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
};
