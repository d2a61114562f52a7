#include "toolkit/components/painted_looks.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace tempolumen::toolkit {

LookPainter::Picture PaintedLooks::keep(const Key&, QPixmap drawn) {
    const QSize size = drawn.size();
    return Picture{std::move(drawn), 0, size};
}

void PaintedLooks::show() {
    figure_.update(); // painted with the window's other repaints of this moment
}

void PaintedLooks::paint(const QRegion& region) {
    const Picture& look = look_();
    QPainter painter(&figure_);
    if (region.rectCount() <= 1) {
        painter.drawPixmap(0, 0, look.pixmap);
        return;
    }
    // Where other controls overlap the box the region has several rectangles (the panels over
    // lamp 1's left edge); one copy clipped to each is a plain copy, where one copy through the
    // whole region would go through Qt's clipped span path.
    for (const QRect& rect : region) {
        painter.setClipRect(rect);
        painter.drawPixmap(0, 0, look.pixmap);
    }
}

} // namespace tempolumen::toolkit
