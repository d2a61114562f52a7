/*
 * Turns mouse presses and keys into up and down steps, each of them a signal sent by step(). A
 * left press records its half and arms a timer; while the pointer is over that half each tick
 * steps, and a release there steps once more. One timer serves both the first delay and the faster
 * repeats, restarted by the first tick. Whatever takes the mouse away goes through cancelPress(),
 * which ends the press without a step. Painting reads the same press state to sink the half.
 */
#include "toolkit/components/tspinbutton.h"

#include "toolkit/base/errors.h"
#include "toolkit/components/glyph.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace tempolumen::toolkit {

TSpinButton::TSpinButton(QWidget* parent)
    : TControl(parent), timers_(TimerSource::current()),
      upGlyph_(transparentByCorner(loadPicture(QStringLiteral(":/toolkit/arrow_up.xpm")))),
      downGlyph_(transparentByCorner(loadPicture(QStringLiteral(":/toolkit/arrow_down.xpm")))) {
    setTabStop(false);
}

TSpinButton::~TSpinButton() {
    // The timer's callback holds this object, so it must not outlive it.
    stopRepeat();
}

void TSpinButton::setUpGlyph(const QPixmap& glyph) {
    upGlyph_ = transparentByCorner(glyph);
    update();
}

void TSpinButton::setDownGlyph(const QPixmap& glyph) {
    downGlyph_ = transparentByCorner(glyph);
    update();
}

void TSpinButton::setAccessibleRange(int minimum, int maximum, int step) {
    accessibleMinimum_ = minimum;
    accessibleMaximum_ = maximum;
    accessibleStep_ = step;
}

void TSpinButton::setAccessibleValue(int value) {
    if (value == accessibleValue_) {
        return;
    }
    accessibleValue_ = value;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, value);
        QAccessible::updateAccessibility(&event);
    }
}

// At height 25 upRows is 12: the upper half covers rows 0 to 11, the lower half starts at row 11
// and is 14 high, ending at row 24.
QRect TSpinButton::halfRect(Half half) const {
    const int h = height();
    const int upRows = h / 2;
    if (half == Half::Up) {
        return {0, 0, width(), upRows};
    }
    if (half == Half::Down) {
        return {0, upRows - 1, width(), h - upRows + 1};
    }
    return {};
}

TSpinButton::Half TSpinButton::halfAt(QPoint point) const {
    // The lower half is tested first because the shared row lies in both rectangles and belongs to
    // it.
    if (halfRect(Half::Down).contains(point)) {
        return Half::Down;
    }
    if (halfRect(Half::Up).contains(point)) {
        return Half::Up;
    }
    return Half::None;
}

bool TSpinButton::isOver(Half half, QPoint point) const {
    return halfRect(half).contains(point);
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
    // With another button already down the window system does not route this button's release
    // here, so such a press would never end.
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton ||
        pressed_ != Half::None) {
        event->ignore();
        return;
    }
    const Half half = halfAt(event->position().toPoint());
    if (half == Half::None) {
        return;
    }
    pressed_ = half;
    pointerOver_ = true;
    firstRepeat_ = true;
    // Armed after the press state is set: a refused timer cancels the press inside this call, and
    // state set later would leave the half pressed with no repeat.
    startRepeat(FirstRepeatMs);
    update();
}

void TSpinButton::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ == Half::None) {
        return;
    }
    // Tests the pressed half alone, so a press on the upper half still counts as over it on the
    // shared row, where halfAt() would answer Down.
    const bool over = isOver(pressed_, event->position().toPoint());
    if (over != pointerOver_) {
        pointerOver_ = over;
        update();
    }
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || pressed_ == Half::None) {
        return;
    }
    // Both answers are taken before the state is cleared, and the state is cleared before step(),
    // so the handlers run with no half pressed and no repeat armed. Held for 650 ms over the half,
    // a press steps at 400, 500 and 600 ms and again here: four steps.
    const Half half = pressed_;
    const bool over = isOver(half, event->position().toPoint());
    stopRepeat();
    pressed_ = Half::None;
    pointerOver_ = false;
    update();
    if (over) {
        step(half);
    }
}

void TSpinButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Space:
        step(Half::Up);
        break;
    case Qt::Key_Down:
        step(Half::Down);
        break;
    default:
        event->ignore();
    }
}

void TSpinButton::step(Half half) {
    emitEvent(
        [&] {
            if (half == Half::Up) {
                emit OnUpClick(this);
            } else {
                emit OnDownClick(this);
            }
        },
        // A failed step ends the press and its auto-repeat before the error box takes the
        // mouse: the release would never come here.
        [this] { cancelPress(); });
}

void TSpinButton::startRepeat(int intervalMs) {
    // At most one repeat timer is live; going from the first delay to the repeat interval relies
    // on this.
    stopRepeat();
    repeatId_ = timers_.startTimer(intervalMs, [this] { repeatTick(); });
    if (repeatId_ == 0) {
        // As for the beat timer: the user hears of it. The error box takes the mouse, so the
        // press ends here.
        cancelPress();
        invokeHandler([] { throw OutOfResources(QStringLiteral("Not enough timers available")); });
    }
}

void TSpinButton::stopRepeat() {
    if (repeatId_ != 0) {
        timers_.stopTimer(repeatId_);
        repeatId_ = 0;
    }
}

void TSpinButton::repeatTick() {
    if (QApplication::activePopupWidget() != nullptr) {
        cancelPress(); // a menu has the mouse now, even if it opened while we had no focus
        return;
    }
    if (firstRepeat_) {
        firstRepeat_ = false;
        // If this timer is refused the press is cancelled, and the test below then makes no step.
        startRepeat(RepeatMs);
    }
    // Off the half the timer keeps running and the tick does nothing, so steps go on at the next
    // tick after the pointer returns.
    if (pressed_ != Half::None && pointerOver_) {
        step(pressed_);
    }
}

void TSpinButton::focusInEvent(QFocusEvent* event) {
    update();
    TControl::focusInEvent(event);
}

void TSpinButton::focusOutEvent(QFocusEvent* event) {
    // Losing the focus for another reason leaves a press running.
    if (event->reason() == Qt::PopupFocusReason) {
        cancelPress(); // the menu that opened takes the mouse
    }
    update();
    TControl::focusOutEvent(event);
}

void TSpinButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        cancelPress(); // a disabled button gets no more mouse input, the release included
    }
    TControl::changeEvent(event);
}

void TSpinButton::hideEvent(QHideEvent* event) {
    cancelPress();
    TControl::hideEvent(event);
}

// May be called with nothing pressed, as hideEvent() does; it then repaints nothing.
void TSpinButton::cancelPress() {
    stopRepeat();
    if (pressed_ != Half::None) {
        pressed_ = Half::None;
        pointerOver_ = false;
        update();
    }
}

void TSpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The lower half is painted second, so it covers the shared row.
    for (const Half half : {Half::Up, Half::Down}) {
        const QRect r = halfRect(half);
        const bool sunken = pressed_ == half && pointerOver_;
        qDrawWinButton(&painter, r, palette(), sunken, &palette().brush(QPalette::Button));
        const QPixmap& glyph = half == Half::Up ? upGlyph_ : downGlyph_;
        const int shift = sunken ? 1 : 0;
        // Centres the glyph, one pixel further right and down when sunken: 9 pixels wide in a half
        // 20 wide, it starts at column 5, or 6 when pressed.
        painter.drawPixmap(r.x() + (r.width() - glyph.width()) / 2 + shift,
                           r.y() + (r.height() - glyph.height()) / 2 + shift, glyph);
    }
    if (hasFocus()) {
        // Dotted focus frame on the upper half.
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so 4 off
        // the far sides leaves the same margin of 3 as on the near ones.
        painter.drawRect(halfRect(Half::Up).adjusted(3, 3, -4, -4));
    }
}

} // namespace tempolumen::toolkit
