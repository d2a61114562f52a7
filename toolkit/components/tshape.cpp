#include "toolkit/components/tshape.h"

#include <QAccessible>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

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
    if (QAccessible::isActive()) { // a beat pays nothing for it while no reader listens
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString TShape::description() const {
    return describe_ ? describe_(brush_) : QString();
}

void TShape::paintEvent(QPaintEvent*) {
    // Rasterising a circle costs far more than copying one: each look (size, pixel ratio,
    // figure, colours) is drawn once and kept, so a beat only copies two lamps.
    const QWidget* parent = parentWidget();
    const QColor background = parent != nullptr ? parent->palette().color(parent->backgroundRole())
                                                : palette().color(QPalette::Window);
    const qreal ratio = devicePixelRatioF();
    const QString key = QStringLiteral("tshape:%1x%2@%3:%4:%5:%6")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(static_cast<int>(shape_))
                            .arg(brush_.rgba(), 8, 16)
                            .arg(background.rgba(), 8, 16);
    QPixmap look;
    if (!QPixmapCache::find(key, &look)) {
        // Drawn in device pixels, so that the edge is smooth and nothing scales it afterwards.
        look = QPixmap(static_cast<int>(std::ceil(width() * ratio)),
                       static_cast<int>(std::ceil(height() * ratio)));
        look.setDevicePixelRatio(ratio);
        look.fill(background);
        QPainter painter(&look);
        painter.setRenderHint(QPainter::Antialiasing, true);
        paintFigure(painter);
        painter.end();
        QPixmapCache::insert(key, look);
    }
    QPainter(this).drawPixmap(0, 0, look);
}

void TShape::paintFigure(QPainter& painter) const {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(brush_);
    // The pen runs along the middle of the outermost pixels, so the figure fills its box to the
    // edge and the outline blends into the fill and the ground around it.
    if (shape_ == TShapeType::stCircle) {
        // Diameter the smaller side, centred.
        const int diameter = std::min(width(), height());
        const int x = (width() - diameter) / 2;
        const int y = (height() - diameter) / 2;
        painter.drawEllipse(QRectF(x + 0.5, y + 0.5, diameter - 1, diameter - 1));
    } else {
        painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
    }
}

} // namespace tempolumen::toolkit
