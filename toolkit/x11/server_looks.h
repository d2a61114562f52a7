#pragma once

#include "toolkit/base/look_painter.h"

#include <QImage>

#include <cstdint>
#include <map>

namespace tempolumen::toolkit {

struct X11Screen;

// Pictures kept on the X server, for windows whose every look is known ahead: each look is
// uploaded once, and showing it is one copy into the window. Requests are queued; flush()
// sends them.
class ServerLooks {
public:
    // The X server's, or nullptr where the platform is not X11 (the offscreen one included) or
    // the program's screen does not take a look's 32-bit pixels as they are.
    static ServerLooks* instance();

    // The server's copy of a look, uploaded from `picture` (device pixels, opaque) on first use;
    // 0 for an empty picture.
    std::uint32_t pixmap(const LookPainter::Key& key, const QImage& picture);
    // Copies the look into the window, from its top left corner.
    void show(std::uint32_t window, std::uint32_t picture, QSize size);
    void flush();

private:
    explicit ServerLooks(const X11Screen& screen);
    std::uint32_t upload(const QImage& picture);

    const X11Screen& screen_;
    std::uint32_t gc_ = 0;
    std::map<LookPainter::Key, std::uint32_t> pixmaps_;
};

} // namespace tempolumen::toolkit
