#include "toolkit/components/tshape.h"

#include "toolkit/components/painted_looks.h"
#include "toolkit/x11/server_look_painter.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tempolumen::toolkit {

TShape::TShape(QWidget* parent)
    : TControl(parent), painter_(ServerLookPainter::make(
                            *this, [this]() -> const auto& { return look(); })) {
    if (painter_ == nullptr) {
        painter_ = std::make_unique<PaintedLooks>(
            *this, [this]() -> const auto& { return look(); });
    }
    // Paints its whole box itself (the parent's colour around the figure), so a lamp change
    // repaints that lamp alone and not the strip behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TShape::~TShape() = default;

QPaintEngine* TShape::paintEngine() const {
    return painter_->paintedByQt() ? TControl::paintEngine() : nullptr;
}

void TShape::setShape(TShapeType shape) {
    shape_ = shape;
    looks_.clear();
    update();
}

void TShape::setBrushColor(const QColor& colour) {
    if (colour == brush_) {
        return;
    }
    brush_ = colour;
    painter_->show();
    // Assistive technology hears of the change at its own pace (DescriptionWatch), not per beat.
}

QString TShape::description() const {
    return describe_ ? describe_(brush_) : QString();
}

void TShape::checkLooks() {
    looksChecked_ = true;
    const QWidget* parent = parentWidget();
    const QRgb ground = (parent != nullptr ? parent->palette().color(parent->backgroundRole())
                                           : palette().color(QPalette::Window))
                            .rgba();
    const qreal ratio = devicePixelRatioF();
    if (size() != looksSize_ || ratio != looksRatio_ || ground != looksGround_) {
        looks_.clear();
        looksSize_ = size();
        looksRatio_ = ratio;
        looksGround_ = ground;
    }
}

const LookPainter::Picture& TShape::look() {
    if (!looksChecked_) {
        checkLooks();
    }
    const QRgb fill = brush_.rgba();
    const auto found = std::find_if(looks_.begin(), looks_.end(),
                                    [fill](const Look& l) { return l.fill == fill; });
    if (found != looks_.end()) {
        return found->picture;
    }
    // Rasterising a circle costs far more than copying one: each look is drawn once, in device
    // pixels, so that the edge is smooth and nothing scales it afterwards.
    QPixmap picture(static_cast<int>(std::ceil(width() * looksRatio_)),
                    static_cast<int>(std::ceil(height() * looksRatio_)));
    picture.setDevicePixelRatio(looksRatio_);
    picture.fill(QColor::fromRgba(looksGround_));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintFigure(painter);
    painter.end();
    const LookPainter::Key key{size(), looksRatio_, static_cast<int>(shape_), fill, looksGround_};
    looks_.push_back(Look{fill, painter_->keep(key, std::move(picture))});
    return looks_.back().picture;
}

bool TShape::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::ScreenChangeInternal: // a new screen, or the same one at another pixel ratio
    case QEvent::PaletteChange:        // the parent's colour reaches the figure this way
    case QEvent::ParentChange:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
        looksChecked_ = false;
        [[fallthrough]];
    case QEvent::WinIdChange: // a new window (the first, or when the top-level is made anew)
        painter_->show();
        break;
    default:
        break;
    }
    return TControl::event(event);
}

void TShape::paintEvent(QPaintEvent* event) {
    painter_->paint(event->region());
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
