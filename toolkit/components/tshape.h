#pragma once

#include "toolkit/base/look_painter.h"
#include "toolkit/components/tbrush.h"
#include "toolkit/components/tcontrol.h"

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace tempolumen::toolkit {

// A filled figure with a one-pixel black outline. A lamp is a circle whose brush colour is its
// only state. Each look is drawn once and shown by a look painter chosen when the figure is
// made: on X11 the looks live on the X server (ServerLookPainter), elsewhere they are painted
// from copies kept here (PaintedLooks).
class TShape : public TControl {
    Q_OBJECT
    Q_PROPERTY(tempolumen::toolkit::TShapeType Shape READ Shape WRITE setShape)
    Q_PROPERTY(tempolumen::toolkit::TBrush Brush READ Brush WRITE setBrush)
public:
    Q_INVOKABLE explicit TShape(QWidget* parent);

    TShapeType Shape() const { return shape_; }
    void setShape(TShapeType shape);
    QColor BrushColor() const { return brush_; }
    // Repaints once the running handler has returned, and only when the colour really changes.
    void setBrushColor(const QColor& colour);
    TBrush Brush() const { return TBrush{brush_}; }
    void setBrush(const TBrush& brush) { setBrushColor(brush.Color); }
    // What the figure shows, in words, for assistive technology ("lit, red"); the window that
    // knows what its colours mean supplies the words.
    void setDescriber(std::function<QString(const QColor&)> describe) {
        describe_ = std::move(describe);
    }
    QString description() const;

    ~TShape() override;
    QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Look {
        QRgb fill;
        LookPainter::Picture picture;
    };
    // Drops the looks when what they were drawn for (size, pixel ratio, ground) has changed.
    // Runs after the events that can change it, not on every look.
    void checkLooks();
    const LookPainter::Picture& look();
    void paintFigure(QPainter& painter) const;

    TShapeType shape_ = TShapeType::stRectangle;
    QColor brush_ = Qt::white;
    std::function<QString(const QColor&)> describe_;
    std::unique_ptr<LookPainter> painter_;
    // The looks drawn so far, for the current size, ratio and ground: a beat finds its look in
    // this short list without making a key.
    std::vector<Look> looks_;
    bool looksChecked_ = false;
    QSize looksSize_;
    qreal looksRatio_ = 0;
    QRgb looksGround_ = 0;
};

} // namespace tempolumen::toolkit
