#include "toolkit/forms/caption_bar.h"

#include "toolkit/base/window_manager.h"
#include "toolkit/forms/tform.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <qdrawutil.h>

#include <functional>
#include <memory>
#include <utility>

namespace tempolumen::toolkit {

namespace {

// Runs its action when the last copy of the callback that holds it is gone.
class OnRelease {
public:
    explicit OnRelease(std::function<void()> action) : action_(std::move(action)) {}
    ~OnRelease() { action_(); }
    OnRelease(const OnRelease&) = delete;
    OnRelease& operator=(const OnRelease&) = delete;
    OnRelease(OnRelease&&) = delete;
    OnRelease& operator=(OnRelease&&) = delete;

private:
    std::function<void()> action_;
};

} // namespace

CaptionBar::CaptionBar(TForm* form) : QWidget(form), form_(form) {
    // Qt no longer clears the background, so paintEvent has to fill the whole bar itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CaptionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool active = form_->isActiveWindow();
    painter.fillRect(rect(), active ? QColor(0, 0, 128) : QColor(128, 128, 128));

    // The system-menu box: a raised square with a bar across.
    const QRect box = systemMenuBox();
    qDrawWinButton(&painter, box, palette(), false, &palette().brush(QPalette::Button));
    painter.fillRect(QRect(box.x() + 3, box.center().y() - 1, box.width() - 6, 3), Qt::black);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(active ? Qt::white : QColor(192, 192, 192));
    const QRect text = rect().adjusted(BarHeight + 2, 0, -2, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(form_->Caption(), Qt::ElideNone, text.width()));
}

void CaptionBar::showSystemMenu() {
    QMenu menu;
    QAction* move = menu.addAction(QStringLiteral("&Move"));
    menu.addSeparator();
    QAction* close = menu.addAction(QStringLiteral("&Close\tAlt+F4"));
    const QAction* chosen = menu.exec(mapToGlobal(QPoint(0, height())));
    if (chosen == close) {
        form_->Close();
    } else if (chosen == move) {
        const QPoint pointer = QCursor::pos();
        // A manager may take a while to show that it dropped the move; keys pressed meanwhile
        // are the move's all the same. One that takes the move drops `otherwise` unrun, and the
        // keys are its own from then on.
        keyWay_ = QPoint();
        askedMove_ = AskedMove::Waiting;
        takeKeysOf(form_->windowHandle());
        auto answered = std::make_shared<OnRelease>([bar = QPointer<CaptionBar>(this)] {
            if (bar != nullptr) {
                bar->stopWaiting();
            }
        });
        WindowManager::current().beginKeyboardMove(
            *form_, [bar = QPointer<CaptionBar>(this), pointer, answered = std::move(answered)] {
                if (bar != nullptr && bar->isVisible()) {
                    bar->beginManualMove(pointer);
                }
            });
    }
}

void CaptionBar::followPointerFrom(QPoint pointer) {
    manualMove_ = true;
    pointerStart_ = pointer;
    pointerNow_ = pointer;
    keyWay_ = QPoint();
    // Qt's idea of the place goes wrong under a manager that does not say where it put the
    // window.
    const std::optional<ScreenPlace> place = WindowManager::current().placeOf(*form_);
    clientStart_ = place ? place->client : form_->geometry().topLeft();
}

void CaptionBar::beginManualMove(QPoint pointer) {
    const AskedMove asked = std::exchange(askedMove_, AskedMove::No);
    const QPoint keyedEarly = asked != AskedMove::No ? keyWay_ : QPoint();
    followPointerFrom(pointer);
    keyWay_ = keyedEarly;
    if (asked == AskedMove::Escaped || asked == AskedMove::Returned) {
        // Ended before it began: by Escape where it was, by Return after the arrows' way.
        if (asked == AskedMove::Returned && keyWay_ != QPoint()) {
            followPointerAndKeys();
        }
        manualMove_ = false;
        giveKeysBack();
        return;
    }
    grabbedUntilClick_ = true;
    // No button is held: without tracking, the pointer's moves would not reach the bar.
    setMouseTracking(true);
    grabMouse();
    // The window system's keyboard grab brings every key to this window, wherever the manager
    // put the focus; no widget's grab, so that the keys that are not the move's still reach the
    // focused control.
    takeKeysOf(form_->windowHandle());
    keysOf_->setKeyboardGrabEnabled(true);
    if (keyWay_ != QPoint()) {
        followPointerAndKeys();
    }
}

void CaptionBar::stopWaiting() {
    if (askedMove_ != AskedMove::No) {
        askedMove_ = AskedMove::No;
        if (!grabbedUntilClick_) {
            giveKeysBack();
        }
    }
}

void CaptionBar::takeKeysOf(QWindow* window) {
    if (keysOf_ == nullptr) {
        qApp->installEventFilter(this);
    }
    keysOf_ = window;
}

void CaptionBar::giveKeysBack() {
    if (keysOf_ != nullptr) {
        keysOf_->setKeyboardGrabEnabled(false);
        qApp->removeEventFilter(this);
    }
    keysOf_ = nullptr;
}

void CaptionBar::followPointerAndKeys() {
    WindowManager::current().moveByUser(*form_,
                                        clientStart_ + (pointerNow_ - pointerStart_) + keyWay_);
}

bool CaptionBar::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    const bool taking = grabbedUntilClick_ || askedMove_ == AskedMove::Waiting;
    if (!taking || !key || keysOf_ == nullptr || watched != keysOf_) {
        return false;
    }
    // Watched on the window, before Qt hands the key to the focused control, and so before the
    // form's key preview (menu shortcuts, typed characters) sees it.
    const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
    if (event->type() == QEvent::KeyRelease) {
        return isMoveKey(keyEvent);
    }
    return moveByKey(keyEvent);
}

bool CaptionBar::isMoveKey(const QKeyEvent& key) {
    if ((key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0) {
        return false;
    }
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

bool CaptionBar::moveByKey(const QKeyEvent& key) {
    if (!isMoveKey(key)) {
        return false;
    }
    const bool waiting = askedMove_ == AskedMove::Waiting;
    switch (key.key()) {
    case Qt::Key_Left:
        keyWay_.rx() -= KeyStep;
        break;
    case Qt::Key_Right:
        keyWay_.rx() += KeyStep;
        break;
    case Qt::Key_Up:
        keyWay_.ry() -= KeyStep;
        break;
    case Qt::Key_Down:
        keyWay_.ry() += KeyStep;
        break;
    case Qt::Key_Escape:
        if (waiting) {
            askedMove_ = AskedMove::Escaped;
            giveKeysBack();
            return true;
        }
        WindowManager::current().moveByUser(*form_, clientStart_);
        endManualMove();
        return true;
    default: // Return, Enter
        if (waiting) {
            askedMove_ = AskedMove::Returned;
            giveKeysBack();
            return true;
        }
        endManualMove();
        return true;
    }
    if (!waiting) {
        followPointerAndKeys();
    }
    return true;
}

void CaptionBar::endManualMove() {
    askedMove_ = AskedMove::No;
    giveKeysBack();
    if (grabbedUntilClick_) {
        releaseMouse();
        setMouseTracking(false);
    }
    grabbedUntilClick_ = false;
    manualMove_ = false;
}

void CaptionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (grabbedUntilClick_) {
        endManualMove();
        return;
    }
    if (systemMenuBox().contains(event->position().toPoint())) {
        showSystemMenu();
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    if (WindowManager::current().beginSystemMove(*form_, global)) {
        return;
    }
    followPointerFrom(global);
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (manualMove_) {
        pointerNow_ = event->globalPosition().toPoint();
        followPointerAndKeys();
    }
}

void CaptionBar::mouseReleaseEvent(QMouseEvent* event) {
    // Under the grab a release does not count, or letting go of the button that picked Move could
    // end the move at once.
    if (event->button() == Qt::LeftButton && !grabbedUntilClick_) {
        manualMove_ = false;
    }
}

void CaptionBar::hideEvent(QHideEvent* event) {
    endManualMove();
    QWidget::hideEvent(event);
}

} // namespace tempolumen::toolkit
