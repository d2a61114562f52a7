#pragma once

#include <QPixmap>
#include <QRgb>
#include <QSize>

#include <cstdint>
#include <functional>
#include <tuple>

class QRegion;

namespace tempolumen::toolkit {

// How a figure whose every look is drawn ahead reaches the screen: painted by Qt from copies
// kept in the client, or kept on the X server and copied there. Chosen once, when the figure is
// made; the figure only draws its looks and says which one to show.
class LookPainter {
public:
    // What a look was drawn for; figures of the same look may share it.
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
    // A look as the painter keeps it: the client's copy, or the X server's.
    struct Picture {
        QPixmap pixmap;
        std::uint32_t onServer = 0;
        QSize size; // in device pixels
    };

    // The figure's look of now, drawn (and kept) on first use; asked for only when it is shown.
    using Source = std::function<const Picture&()>;

    virtual ~LookPainter() = default;
    // The painter's form of a look just drawn (device pixels, opaque).
    virtual Picture keep(const Key& key, QPixmap drawn) = 0;
    // The figure's look has changed, or its window: the look of then reaches the screen when
    // the event loop is next about to wait, with every other change made until then.
    virtual void show() = 0;
    // Draws the look where Qt asks for it (a paint event, an expose).
    virtual void paint(const QRegion& region) = 0;
    // Whether Qt paints the figure with its own engine (else with none: Qt must not paint it).
    virtual bool paintedByQt() const = 0;
};

} // namespace tempolumen::toolkit
