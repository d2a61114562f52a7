#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>

#include <cstdint>
#include <map>
#include <tuple>

struct xcb_connection_t;

namespace tempolumen::toolkit {

// Pictures kept on the X server, for windows whose every look is known ahead: each look is
// uploaded once, and showing it is a background change and a clear of the window, which the
// server also serves every expose from. Requests are queued; flush() sends them.
class ServerLooks {
public:
    // Which look: the figure's own description (size, pixel ratio, shape, colours).
    struct Key {
        QSize size;
        double ratio = 1;
        int shape = 0;
        QRgb fill = 0;
        QRgb ground = 0;
        friend bool operator<(const Key& a, const Key& b) {
            return std::tuple(a.size.width(), a.size.height(), a.ratio, a.shape, a.fill, a.ground) <
                   std::tuple(b.size.width(), b.size.height(), b.ratio, b.shape, b.fill, b.ground);
        }
    };

    // The X server's, or nullptr where the platform is not X11 (the offscreen one included) or
    // its screen's pixels are not the 32-bit ones a look is uploaded in.
    static ServerLooks* instance();

    // The server's copy of a look, uploaded from `picture` (device pixels, opaque) on first use.
    std::uint32_t pixmap(const Key& key, const QImage& picture);
    // Makes `picture` the background of the window and shows it.
    void show(std::uint32_t window, std::uint32_t picture);
    void flush();

private:
    explicit ServerLooks(xcb_connection_t* connection, std::uint32_t root, std::uint8_t depth);
    std::uint32_t upload(const QImage& picture);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint8_t depth_;
    std::uint32_t gc_ = 0;
    std::map<Key, std::uint32_t> pixmaps_;
};

} // namespace tempolumen::toolkit
