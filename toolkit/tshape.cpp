#include "toolkit/tshape.h"

#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

namespace tempolumen::toolkit {

TShape::TShape(QWidget* parent) : TControl(parent) {
    // Paints its whole box itself (the parent's colour around the figure), so a lamp change
    // repaints that lamp alone and not the strip behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShape::setShape(TShapeType shape) {
    shape_ = shape;
    update();
}

void TShape::setBrushColor(const QColor& colour) {
    if (colour == brush_) {
        return;
    }
    brush_ = colour;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    // Rasterising a circle costs far more than copying one: each look (size, figure, colours)
    // is drawn once and kept, so a beat only copies two lamps.
    const QWidget* parent = parentWidget();
    const QColor background = parent != nullptr ? parent->palette().color(parent->backgroundRole())
                                                : palette().color(QPalette::Window);
    const QString key = QStringLiteral("tshape:%1x%2:%3:%4:%5")
                            .arg(width())
                            .arg(height())
                            .arg(static_cast<int>(shape_))
                            .arg(brush_.rgba(), 8, 16)
                            .arg(background.rgba(), 8, 16);
    QPixmap look;
    if (!QPixmapCache::find(key, &look)) {
        look = QPixmap(size());
        look.fill(background);
        QPainter painter(&look);
        paintFigure(painter);
        painter.end();
        QPixmapCache::insert(key, look);
    }
    QPainter(this).drawPixmap(0, 0, look);
}

void TShape::paintFigure(QPainter& painter) const {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(brush_);
    if (shape_ == TShapeType::stCircle) {
        // Diameter the smaller side, centred; the outline is the circle's outermost pixels.
        const int diameter = std::min(width(), height());
        const int x = (width() - diameter) / 2;
        const int y = (height() - diameter) / 2;
        painter.drawEllipse(QRect(x, y, diameter - 1, diameter - 1));
    } else {
        painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
    }
}

} // namespace tempolumen::toolkit
