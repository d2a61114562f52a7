#pragma once

#include "toolkit/components/tcontrol.h"

#include <QPixmap>

namespace tempolumen::toolkit {

// A picture. Icons are drawn at the system icon size, 32 x 32, at the top-left corner, whatever
// the size of the image they hold.
class TImage : public TControl {
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool AutoSize MEMBER autoSize_ WRITE setAutoSize)
public:
    static constexpr int IconSize = 32;

    Q_INVOKABLE explicit TImage(QWidget* parent);

    const QPixmap& Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    void setAutoSize(bool autoSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    bool autoSize_ = false;
};

} // namespace tempolumen::toolkit
