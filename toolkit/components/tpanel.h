#pragma once

#include "toolkit/components/tcontrol.h"

namespace tempolumen::toolkit {

// A filled box with an optional one-pixel bevel on each of its two edges and a one-line caption.
// It also holds other controls.
class TPanel : public TControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(tempolumen::toolkit::TAlignment Alignment MEMBER alignment_ WRITE setAlignment)
    Q_PROPERTY(tempolumen::toolkit::TBevelCut BevelOuter MEMBER bevelOuter_ WRITE setBevelOuter)
    Q_PROPERTY(tempolumen::toolkit::TBevelCut BevelInner MEMBER bevelInner_ WRITE setBevelInner)
    Q_CLASSINFO("Holds", "Controls")
public:
    Q_INVOKABLE explicit TPanel(QWidget* parent);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    void setAlignment(TAlignment alignment);
    void setBevelOuter(TBevelCut bevel);
    void setBevelInner(TBevelCut bevel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    TAlignment alignment_ = TAlignment::taCenter;
    TBevelCut bevelOuter_ = TBevelCut::bvRaised;
    TBevelCut bevelInner_ = TBevelCut::bvNone;
};

} // namespace tempolumen::toolkit
