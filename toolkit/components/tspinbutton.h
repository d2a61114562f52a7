#pragma once

#include "toolkit/base/events.h"
#include "toolkit/base/timer_source.h"
#include "toolkit/components/tcontrol.h"

#include <QPixmap>

namespace tempolumen::toolkit {

// A pair of arrow buttons stacked vertically. For a control H pixels high the upper half covers
// rows 0 .. H/2-1 and the lower half rows H/2-1 .. H-1; the shared row belongs to the lower
// button, which lies on top. Only the left mouse button counts: a click steps once, at the
// release over the half; held, it repeats 400 ms after the press and every 100 ms after that,
// pausing while the pointer is off the half. A press counts only as the first button down, and a
// held press ends without a step when the button loses the mouse: a pop-up menu opens, or the
// button is disabled (a modal window came up) or hidden (its window hidden or minimised). A
// repeat timer the system refuses is reported as the beat timer's is, and ends the press. Up
// and Space step up, Down steps down.
class TSpinButton : public TControl {
    Q_OBJECT
    Q_PROPERTY(QPixmap UpGlyph MEMBER upGlyph_ WRITE setUpGlyph)
    Q_PROPERTY(QPixmap DownGlyph MEMBER downGlyph_ WRITE setDownGlyph)
public:
    static constexpr int FirstRepeatMs = 400;
    static constexpr int RepeatMs = 100;

    enum class Half { None, Up, Down };

    Q_INVOKABLE explicit TSpinButton(QWidget* parent);
    ~TSpinButton() override;
    Q_DISABLE_COPY_MOVE(TSpinButton)

    void setUpGlyph(const QPixmap& glyph);
    void setDownGlyph(const QPixmap& glyph);
    bool canFocus() const override { return true; }

    // The half a press at this point lands on.
    Half halfAt(QPoint point) const;
    // Whether the point lies over the given half (the shared row counts for both).
    bool isOver(Half half, QPoint point) const;
    Half pressedHalf() const { return pressed_; }
    QRect halfRect(Half half) const;
    // What a click on the half does.
    void step(Half half);

    // The pair holds no value; for assistive technology it shows the one its window keeps in
    // step with it, and announces each change.
    void setAccessibleRange(int minimum, int maximum, int step);
    void setAccessibleValue(int value);
    int accessibleValue() const { return accessibleValue_; }
    int accessibleMinimum() const { return accessibleMinimum_; }
    int accessibleMaximum() const { return accessibleMaximum_; }
    int accessibleStep() const { return accessibleStep_; }

signals:
    void OnUpClick(TObject* Sender);
    void OnDownClick(TObject* Sender);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startRepeat(int intervalMs);
    void stopRepeat();
    void repeatTick();
    void cancelPress();

    TimerSource& timers_;
    TimerSource::TimerId repeatId_ = 0;
    bool firstRepeat_ = false;
    Half pressed_ = Half::None;
    bool pointerOver_ = false;
    QPixmap upGlyph_;
    QPixmap downGlyph_;
    int accessibleValue_ = 0;
    int accessibleMinimum_ = 0;
    int accessibleMaximum_ = 0;
    int accessibleStep_ = 1;
};

} // namespace tempolumen::toolkit
