#pragma once

#include "toolkit/components/tbrush.h"
#include "toolkit/components/tcontrol.h"

#include <functional>

class QPainter;

namespace tempolumen::toolkit {

// A filled figure with a one-pixel black outline. A lamp is a circle whose brush colour is its
// only state.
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintFigure(QPainter& painter) const;

    TShapeType shape_ = TShapeType::stRectangle;
    QColor brush_ = Qt::white;
    std::function<QString(const QColor&)> describe_;
};

} // namespace tempolumen::toolkit
