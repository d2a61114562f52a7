#pragma once

#include "toolkit/tcontrol.h"

namespace tempolumen::toolkit {

enum class TAlignment { taLeftJustify, taCenter, taRightJustify };
enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A filled box with an optional one-pixel bevel on each of its two edges and a one-line caption.
// It also holds other controls.
class TPanel : public TControl {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent);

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
