#pragma once

#include "toolkit/base/look_painter.h"

#include <memory>

class QWidget;

namespace tempolumen::toolkit {

class ServerLooks;

// Looks kept on the X server: the figure is a window of its own, and a look is shown by one
// copy into it (a change when the event loop is next about to wait, together with every other
// figure's, then one flush; an expose at once). The window keeps no background of its own, so
// the server never shows a look that is no longer the figure's.
class ServerLookPainter final : public LookPainter {
public:
    // A painter for the figure, or nullptr where the X server cannot keep its looks.
    static std::unique_ptr<LookPainter> make(QWidget& figure, Source look);

    ~ServerLookPainter() override;
    ServerLookPainter(const ServerLookPainter&) = delete;
    ServerLookPainter& operator=(const ServerLookPainter&) = delete;

    Picture keep(const Key& key, QPixmap drawn) override;
    void show() override;
    void paint(const QRegion& region) override;
    bool paintedByQt() const override { return false; }

    // Copies the looks changed since the last time and sends them.
    static void showChanges();

private:
    ServerLookPainter(QWidget& figure, Source look, ServerLooks& looks);
    void copy();

    QWidget& figure_;
    Source look_;
    ServerLooks& looks_;
    bool pending_ = false;
};

} // namespace tempolumen::toolkit
