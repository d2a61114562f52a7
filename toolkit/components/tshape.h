#pragma once

#include "toolkit/components/tbrush.h"
#include "toolkit/components/tcontrol.h"

#include <QPixmap>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace tempolumen::toolkit {

// A filled figure with a one-pixel black outline. A lamp is a circle whose brush colour is its
// only state. On X11 each look lives on the X server and the figure is a window of its own that
// shows it (ServerLooks); elsewhere it is painted from a copy kept here.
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
    // Whether the looks are shown by the X server (else painted).
    bool shownByServer() const { return server_; }

    // Shows every change of colour made since the last time, all in one go. Runs whenever an
    // event loop is about to wait, so after the running handler has returned.
    static void showChanges();

    ~TShape() override;
    QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Look {
        QRgb fill;
        QPixmap picture;
        std::uint32_t onServer;
    };
    // Drops the looks when what they were drawn for (size, pixel ratio, ground) has changed.
    void checkLooks();
    Look& look();
    void paintFigure(QPainter& painter) const;
    void showOnServer();

    TShapeType shape_ = TShapeType::stRectangle;
    QColor brush_ = Qt::white;
    std::function<QString(const QColor&)> describe_;
    bool server_ = false;
    bool pending_ = false;
    // The looks drawn so far, for the current size, ratio and ground: a beat finds its look in
    // this short list without making a key.
    std::vector<Look> looks_;
    QSize looksSize_;
    qreal looksRatio_ = 0;
    QRgb looksGround_ = 0;
};

} // namespace tempolumen::toolkit
