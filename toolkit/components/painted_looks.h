#pragma once

#include "toolkit/base/look_painter.h"

class QWidget;

namespace tempolumen::toolkit {

// Looks kept in the client and painted by Qt into the window's backing store.
class PaintedLooks final : public LookPainter {
public:
    PaintedLooks(QWidget& figure, Source look) : figure_(figure), look_(std::move(look)) {}

    Picture keep(const Key& key, QPixmap drawn) override;
    void show() override;
    void paint(const QRegion& region) override;
    bool paintedByQt() const override { return true; }

private:
    QWidget& figure_;
    Source look_;
};

} // namespace tempolumen::toolkit
