#pragma once

#include "toolkit/base/look_painter.h"

class QWidget;

namespace tempolumen::toolkit {

// Looks kept in the client and painted by Qt into the window's backing store.
class PaintedLooks final : public LookPainter {
public:
    explicit PaintedLooks(QWidget& figure) : figure_(figure) {}

    Picture keep(const Key& key, QPixmap drawn) override;
    void show(const Picture& look) override;
    void paint(const Picture& look, const QRegion& region) override;
    bool paintedByQt() const override { return true; }

private:
    QWidget& figure_;
};

} // namespace tempolumen::toolkit
