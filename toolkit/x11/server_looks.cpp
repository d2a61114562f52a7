/*
 * Uploads pictures into server pixmaps, remembers their ids by key, and copies them into windows
 * on request. instance() first checks that the screen's pixel layout equals that of
 * QImage::Format_RGB32, which lets upload() send image rows without converting them for the
 * server. All pixmaps and copies share one graphics context, created with the first upload, so
 * pixmap() has to come before show() has any effect.
 */
#include "toolkit/x11/server_looks.h"

#include "toolkit/x11/x11_screen.h"

#include <xcb/xcb.h>

#include <algorithm>

namespace tempolumen::toolkit {
namespace {

// Whether the screen takes a look's pixels as they are: 32 bits a pixel, least significant
// byte first, red, green and blue where QImage::Format_RGB32 keeps them.
bool takesRgb32(const xcb_setup_t* setup, const X11Screen& screen) {
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return false;
    }
    bool formatFits = false;
    // The server lists one format per depth, and bits_per_pixel is the storage size: depth 24
    // commonly takes 32 bits, but may take 24, which would not match the rows of the image.
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == screen.depth) {
            formatFits = it.data->bits_per_pixel == 32;
        }
    }
    if (!formatFits) {
        return false;
    }
    const xcb_visualtype_t* visual = screen.rootVisualType();
    return visual != nullptr && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff;
}

} // namespace

ServerLooks* ServerLooks::instance() {
    static ServerLooks* const looks = []() -> ServerLooks* {
        const X11Screen* screen = X11Screen::current();
        if (screen == nullptr || !takesRgb32(xcb_get_setup(screen->connection), *screen)) {
            return nullptr;
        }
        // Lives as long as the connection: the server frees the pictures when the program ends.
        return new ServerLooks(*screen);
    }();
    return looks;
}

// Held by reference, so the X11Screen must outlive this object, which is never deleted.
ServerLooks::ServerLooks(const X11Screen& screen) : screen_(screen) {}

std::uint32_t ServerLooks::pixmap(const LookPainter::Key& key, const QImage& picture) {
    // Returned before the map is touched, so an empty picture does not occupy its key and a later
    // real one is still uploaded.
    if (picture.isNull()) {
        return 0;
    }
    // On a hit `picture` is not looked at: equal keys must mean equal pixels. Entries are never
    // removed or replaced.
    const auto it = pixmaps_.find(key);
    if (it != pixmaps_.end()) {
        return it->second;
    }
    const std::uint32_t id = upload(picture);
    pixmaps_.emplace(key, id);
    return id;
}

std::uint32_t ServerLooks::upload(const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<std::uint16_t>(pixels.width());
    const auto height = static_cast<std::uint16_t>(pixels.height());
    const xcb_pixmap_t id = xcb_generate_id(screen_.connection);
    xcb_create_pixmap(screen_.connection, screen_.depth, id, screen_.root, width, height);
    // The context is made for the first pixmap but serves all drawables of the same root and
    // depth. Graphics exposures are turned off because each copy would otherwise send an event
    // back.
    if (gc_ == 0) {
        gc_ = xcb_generate_id(screen_.connection);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(screen_.connection, gc_, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    // In bands of rows that each fit in one request.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // The limit comes in units of four bytes; the 64 bytes taken off leave room for the request's
    // header. A limit of 65535 gives 262076 bytes, so a picture 300 pixels wide (1200 bytes a row)
    // goes in bands of 218 rows, and one 500 high is sent as 218, 218 and 64.
    const std::size_t maxBytes =
        std::size_t{xcb_get_maximum_request_length(screen_.connection)} * 4 - 64;
    // At least one row, or the loop would never advance.
    const int bandRows = std::max(1, static_cast<int>(maxBytes / rowBytes));
    for (int y = 0; y < height; y += bandRows) {
        const int rows = std::min(bandRows, height - y);
        // The rows of a QImage of this format lie packed (32-bit pixels pad nothing).
        xcb_put_image(screen_.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc_, width,
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0,
                      screen_.depth,
                      static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(rows)),
                      pixels.constScanLine(y));
    }
    return id;
}

void ServerLooks::show(std::uint32_t window, std::uint32_t picture, QSize size) {
    if (picture == 0 || gc_ == 0) {
        return;
    }
    // Copies without scaling. The X server requires the window to have the pixmap's depth, which
    // is the screen's.
    xcb_copy_area(screen_.connection, picture, window, gc_, 0, 0, 0, 0,
                  static_cast<std::uint16_t>(size.width()),
                  static_cast<std::uint16_t>(size.height()));
}

// Writes the queued requests out without waiting for the server to carry them out.
void ServerLooks::flush() {
    xcb_flush(screen_.connection);
}

} // namespace tempolumen::toolkit
