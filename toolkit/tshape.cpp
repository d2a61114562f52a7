#include "toolkit/tshape.h"

#include <QPainter>

#include <algorithm>

namespace tempolumen::toolkit {

TShape::TShape(QWidget* parent) : TControl(parent) {
    // Paints nothing outside its figure: what lies behind shows through.
    setAttribute(Qt::WA_NoSystemBackground);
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
    QPainter painter(this);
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
