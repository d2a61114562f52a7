#pragma once

#include <QWidget>

namespace tempolumen::toolkit {

class TForm;

// The caption bar of a dialog frame, drawn by the window itself so that it looks and acts the
// same on any window manager and on a bare X server: the caption, a system-menu box that offers
// Move and Close, and moving the window by dragging.
class CaptionBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarHeight = 18;

    explicit CaptionBar(TForm* form);

    QRect systemMenuBox() const { return {1, 1, BarHeight - 2, BarHeight - 2}; }
    void showSystemMenu();
    // Follows the pointer until the next click, without a window manager to move the window.
    void beginManualMove(QPoint grabOffset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A window that leaves the screen ends its move and gives the mouse back.
    void hideEvent(QHideEvent* event) override;

private:
    void startMove(QPoint globalPosition);
    void endManualMove();

    TForm* form_;
    bool manualMove_ = false;
    bool grabbedUntilClick_ = false;
    QPoint grabOffset_;
};

} // namespace tempolumen::toolkit
