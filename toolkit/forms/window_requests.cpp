/*
 * Talks to the X server through xcb, on the connection Qt already holds. Each of the four public
 * calls first asks connectionOf for it and gives up on null. placeOnScreen waits for replies; the
 * other three queue a request and flush it without waiting for an outcome.
 */
#include "toolkit/forms/window_requests.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tempolumen::toolkit {

namespace {

xcb_connection_t* connectionOf(const QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers to the X11 interface too, without a connection.
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    // winId() would create a missing native window as a side effect, so the callers reach it only
    // after this test.
    return window.testAttribute(Qt::WA_WState_Created) ? connection : nullptr;
}

} // namespace

std::optional<ScreenPlace> placeOnScreen(const QWidget& window) {
    xcb_connection_t* connection = connectionOf(window);
    if (connection == nullptr) {
        return std::nullopt;
    }
    using Reply = std::unique_ptr<void, decltype(&std::free)>;
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_window_t outer = id;
    xcb_window_t root = XCB_WINDOW_NONE;
    // Up to the child of the root (a virtual root's child is taken as the frame as well).
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, outer), nullptr);
        // xcb hands over replies allocated with malloc; the holder frees this one on each way out
        // of the pass, and does nothing for null.
        const Reply holdTree(tree, &std::free);
        if (tree == nullptr) {
            return std::nullopt;
        }
        root = tree->root;
        // With window 30 in frame 20 under root 1, the first pass climbs to 20 and the second
        // stops there; unframed, the first pass stops at the window itself.
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) {
            break;
        }
        outer = tree->parent;
    }
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, outer), nullptr);
    const Reply holdGeometry(geometry, &std::free);
    if (geometry == nullptr) {
        return std::nullopt;
    }
    // The window's own geometry would be relative to its frame, so its corner (0, 0) is translated
    // to root coordinates instead.
    xcb_translate_coordinates_reply_t* client = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
    const Reply holdClient(client, &std::free);
    if (client == nullptr) {
        return std::nullopt;
    }
    return ScreenPlace{QPoint(geometry->x, geometry->y), QPoint(client->dst_x, client->dst_y)};
}

void giveKeyboard(const QWidget& window) {
    xcb_connection_t* connection = connectionOf(window);
    if (connection == nullptr) {
        return;
    }
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT,
                        static_cast<xcb_window_t>(window.winId()), XCB_CURRENT_TIME);
    // xcb buffers requests; unflushed, this one could sit in the client until something else sends
    // it.
    xcb_flush(connection);
}

bool resizeOnScreen(const QWidget& window, QSize size) {
    xcb_connection_t* connection = connectionOf(window);
    if (connection == nullptr) {
        return false;
    }
    // The values must follow the order of the mask bits, width before height.
    const std::array<uint32_t, 2> extent{static_cast<uint32_t>(size.width()),
                                         static_cast<uint32_t>(size.height())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, extent.data());
    xcb_flush(connection);
    // True means the request was sent, not that the window has the new size.
    return true;
}

void moveOnScreen(const QWidget& window, QPoint client) {
    xcb_connection_t* connection = connectionOf(window);
    if (connection == nullptr) {
        return;
    }
    // A negative coordinate survives the cast: -10 becomes 4294967286, whose low bits the server
    // reads as -10 again.
    const std::array<uint32_t, 2> place{static_cast<uint32_t>(client.x()),
                                        static_cast<uint32_t>(client.y())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place.data());
    xcb_flush(connection);
}

} // namespace tempolumen::toolkit
