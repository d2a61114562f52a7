#include "toolkit/components/tshape.h"

#include "toolkit/components/server_looks.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tempolumen::toolkit {
namespace {

// The figures shown by the server whose colour changed since the last showChanges.
std::vector<TShape*>& changed() {
    static std::vector<TShape*> shapes;
    return shapes;
}

void watchForChanges() {
    static bool watching = false;
    if (watching) {
        return;
    }
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        watching = true;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                         &TShape::showChanges);
    }
}

} // namespace

TShape::TShape(QWidget* parent) : TControl(parent), server_(ServerLooks::instance() != nullptr) {
    if (server_) {
        // A window of its own, whose background the server draws: Qt paints nothing here and
        // its backing store never covers it. Its siblings become windows too, so that the
        // panels over lamp 1's edge stay over it.
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        watchForChanges();
    }
    // Paints its whole box itself (the parent's colour around the figure), so a lamp change
    // repaints that lamp alone and not the strip behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TShape::~TShape() {
    std::erase(changed(), this);
}

QPaintEngine* TShape::paintEngine() const {
    return server_ ? nullptr : TControl::paintEngine();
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
    if (server_) {
        if (!pending_) {
            pending_ = true;
            changed().push_back(this);
        }
    } else {
        update();
    }
    // Assistive technology hears of the change at its own pace (DescriptionWatch), not per beat.
}

void TShape::showChanges() {
    std::vector<TShape*>& shapes = changed();
    if (shapes.empty()) {
        return;
    }
    for (TShape* shape : shapes) {
        shape->pending_ = false;
        shape->showOnServer();
    }
    shapes.clear();
    ServerLooks::instance()->flush();
}

QString TShape::description() const {
    return describe_ ? describe_(brush_) : QString();
}

void TShape::checkLooks() {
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

TShape::Look& TShape::look() {
    checkLooks();
    const QRgb fill = brush_.rgba();
    const auto found = std::find_if(looks_.begin(), looks_.end(),
                                    [fill](const Look& l) { return l.fill == fill; });
    if (found != looks_.end()) {
        return *found;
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
    std::uint32_t onServer = 0;
    if (server_) {
        // Shared by every figure of the same look; the client keeps no copy.
        onServer = ServerLooks::instance()->pixmap(
            {size(), looksRatio_, static_cast<int>(shape_), fill, looksGround_}, picture.toImage());
        picture = QPixmap();
    }
    looks_.push_back(Look{fill, picture, onServer});
    return looks_.back();
}

void TShape::showOnServer() {
    // Not yet on the server: the window gets its look when it is made (WinIdChange).
    if (!testAttribute(Qt::WA_WState_Created) || internalWinId() == 0) {
        return;
    }
    ServerLooks::instance()->show(static_cast<std::uint32_t>(internalWinId()), look().onServer);
}

bool TShape::event(QEvent* event) {
    // A new window (the first, or the one that replaces it when the top-level is made anew), or
    // a new size or screen: the server's background must be the look of now.
    if (server_ && (event->type() == QEvent::WinIdChange || event->type() == QEvent::Resize ||
                    event->type() == QEvent::ScreenChangeInternal)) {
        showOnServer();
        ServerLooks::instance()->flush();
    }
    return TControl::event(event);
}

void TShape::paintEvent(QPaintEvent* event) {
    if (server_) {
        return; // the server has drawn the background already
    }
    const QPixmap& picture = look().picture;
    QPainter painter(this);
    const QRegion& region = event->region();
    if (region.rectCount() <= 1) {
        painter.drawPixmap(0, 0, picture);
        return;
    }
    // Where other controls overlap the box the region has several rectangles (the panels over
    // lamp 1's left edge); one copy clipped to each is a plain copy, where one copy through the
    // whole region would go through Qt's clipped span path.
    for (const QRect& rect : region) {
        painter.setClipRect(rect);
        painter.drawPixmap(0, 0, picture);
    }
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
