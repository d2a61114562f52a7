#include "toolkit/forms/tform.h"

#include "toolkit/base/errors.h"
#include "toolkit/base/scaling.h"
#include "toolkit/base/window_manager.h"
#include "toolkit/components/tcontrol.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/forms/caption_bar.h"
#include "toolkit/forms/tapplication.h"
#include "toolkit/forms/tscreen.h"
#include "toolkit/loader/form_loader.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>
#include <optional>

namespace tempolumen::toolkit {
namespace {

constexpr Qt::KeyboardModifiers ShiftCtrlAlt =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// The 8-bit character a key press types, if any. Ctrl with a letter types its control code
// (Ctrl+X is 24), whatever text the platform attached.
std::optional<char> typedCharacter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers state = event.modifiers() & ShiftCtrlAlt;
    if ((state & Qt::ControlModifier) && !(state & Qt::AltModifier) && event.key() >= Qt::Key_A &&
        event.key() <= Qt::Key_Z) {
        return static_cast<char>(event.key() - Qt::Key_A + 1);
    }
    const QString text = event.text();
    if (text.size() == 1 && text[0].unicode() < 256) {
        return static_cast<char>(text[0].unicode());
    }
    return std::nullopt;
}

// The controls directly inside a container, in tab order.
std::vector<TControl*> inTabOrder(const QWidget* container) {
    std::vector<TControl*> result;
    for (QObject* child : container->children()) {
        if (auto* control = qobject_cast<TControl*>(child)) {
            result.push_back(control);
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const TControl* a, const TControl* b) {
        return a->TabOrder() < b->TabOrder();
    });
    return result;
}

TControl* firstFocusable(const QWidget* container) {
    for (TControl* control : inTabOrder(container)) {
        if (control->canFocus() && control->isEnabled() && !control->isHidden()) {
            return control;
        }
        if (TControl* inner = firstFocusable(control)) {
            return inner;
        }
    }
    return nullptr;
}

} // namespace

TForm::TForm()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), caption_(new CaptionBar(this)),
      client_(new QWidget(this)), fixedSize_(*this) {
    client_->setAutoFillBackground(true);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { rememberFocus(now); });
    setColor(QApplication::palette().color(QPalette::Button)); // a dialog's face unless stored
    layoutFrame();
}

TForm::~TForm() {
    // Destroying the components moves the focus; this part of the window is gone by then.
    disconnect(focusWatch_);
}

void TForm::Construct() {
    loadFormDescription(*this);
    wire();
    emitEvent([this] { emit OnCreate(this); });
}

int TForm::frameHeight() const {
    return 2 * FrameWidth + CaptionBar::BarHeight;
}

int TForm::ClientWidth() const {
    return width() - 2 * FrameWidth;
}

int TForm::ClientHeight() const {
    return height() - frameHeight();
}

void TForm::setClientWidth(int width) {
    setOuterSize(width + 2 * FrameWidth, height());
}

void TForm::setClientHeight(int height) {
    setOuterSize(width(), height + frameHeight());
}

void TForm::setOuterSize(int width, int height) {
    fixedSize_.set(QSize(width, height));
    layoutFrame(); // now, not at the next show: handlers read the sizes at once
}

void TForm::layoutFrame() {
    caption_->setGeometry(FrameWidth, FrameWidth, std::max(0, width() - 2 * FrameWidth),
                          CaptionBar::BarHeight);
    client_->setGeometry(FrameWidth, FrameWidth + CaptionBar::BarHeight, std::max(0, ClientWidth()),
                         std::max(0, ClientHeight()));
    for (TControl* control : inTabOrder(client_)) {
        control->realign();
    }
}

void TForm::resizeEvent(QResizeEvent* event) {
    fixedSize_.sizeChanged();
    layoutFrame();
    QWidget::resizeEvent(event);
    emitEvent([this] { emit OnResize(this); });
}

void TForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false, &palette().brush(QPalette::Button));
}

void TForm::setCaption(const QString& caption) {
    setWindowTitle(caption);
    caption_->update();
}

void TForm::setColor(const QColor& color) {
    color_ = color;
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, color);
    client_->setPalette(palette);
}

void TForm::setFontSpec(const TFont& font) {
    font_ = font;
    for (TControl* control : controls()) {
        if (control->ParentFont()) {
            control->fontChanged();
        }
    }
}

void TForm::setActiveControl(TControl* control) {
    if (control != nullptr && !control->canFocus()) {
        throw InvalidOperation(
            QStringLiteral("\"%1\" cannot take the focus").arg(control->objectName()));
    }
    activeControl_ = control;
}

std::vector<TControl*> TForm::controls() const {
    return inTabOrder(client_);
}

void TForm::ScaleBy(int m, int d) {
    for (TControl* control : controls()) {
        control->scaleBy(m, d);
    }
    const int height = scaleFontHeight(font_.pixelHeight(), m, d, pixelsPerInch_);
    font_.Height = font_.Height < 0 ? -height : height;
    setOuterSize(mulDivRoundHalfUp(ClientWidth(), m, d) + 2 * FrameWidth,
                 mulDivRoundHalfUp(ClientHeight(), m, d) + frameHeight());
}

void TForm::setFormStyle(TFormStyle style) {
    if (style == formStyle_) {
        return;
    }
    formStyle_ = style;
    const bool wasShown = isVisible();
    // Where it is really, frame included: Qt may not know the frame (a manager that does not
    // tell its extents), and a manager may place a new window off what it asked for (one that
    // puts its frame where the client asked to be), which would move the strip on every switch.
    WindowManager& manager = WindowManager::current();
    const std::optional<ScreenPlace> before = wasShown ? manager.placeOf(*this) : std::nullopt;
    if (wasShown) {
        Hide(); // the old window leaves the screen at once
    }
    // Qt makes the window anew for the new style, but not the native windows inside it (the
    // lamps' on X11), which it leaves pointing at windows that went with the old one: taken
    // down here with all of them, everything is made anew at the next showing.
    if (testAttribute(Qt::WA_WState_Created)) {
        destroy();
    }
    // Qt keeps a moved window's place across the change; where a manager puts the new window
    // elsewhere, the place-back below takes it back.
    setWindowFlag(Qt::WindowStaysOnTopHint, style == TFormStyle::fsStayOnTop);
    if (wasShown) {
        Show(); // shown anew: OnShow runs before it is back on the screen
        if (before) {
            manager.placeBackWhenShown(*this, before->outer);
        }
        // It comes back in its normal state. Only now: leaving the minimised state maps the
        // window, which would put the old strip back on the screen while OnShow's dialog is up.
        if (isMinimized() && isVisible()) {
            setWindowState(TWindowState::wsNormal);
            activateWindow();
        }
    }
}

TWindowState TForm::WindowState() const {
    return isMinimized() ? TWindowState::wsMinimized : TWindowState::wsNormal;
}

void TForm::setWindowState(TWindowState state) {
    if (state == WindowState()) {
        return;
    }
    if (state == TWindowState::wsMinimized) {
        showMinimized();
    } else {
        showNormal();
    }
}

void TForm::setVisible(bool visible) {
    if (visible && !isVisible() && !firingOnShow_) {
        firingOnShow_ = true;
        emitEvent([this] { emit OnShow(this); });
        firingOnShow_ = false;
        const TApplication* app = TApplication::instance();
        if ((app != nullptr && app->Terminated()) || isVisible()) {
            return; // the program is ending, or the handler showed the window itself
        }
    }
    QWidget::setVisible(visible);
    if (visible) {
        if (!isMinimized()) {
            activateWindow(); // a window that is shown becomes the active one
        }
        focusFirstControl();
    }
}

void TForm::dropBackingStore() {
    // The repaint manager sizes the store to the window again before it next paints.
    if (QBackingStore* store = backingStore(); store != nullptr && store->size().width() > 1) {
        store->resize(QSize(1, 1));
    }
}

void TForm::rememberFocus(QWidget* now) {
    // Only focus taken while on the screen counts: the system may still activate a window that
    // has just left it (a menu closing over it hands the keyboard back late), and Qt then moves
    // the focus on to whatever comes next in the tab chain.
    if (now != nullptr && now->window() == this && isVisible()) {
        lastFocus_ = now;
    }
}

void TForm::focusFirstControl() {
    if (!isVisible()) {
        return;
    }
    QWidget* target = lastFocus_;
    if (target == nullptr || !target->isVisibleTo(this) || !target->isEnabled()) {
        target = activeControl_ != nullptr ? activeControl_.data() : firstFocusable(client_);
    }
    if (target != nullptr && QApplication::focusWidget() != target) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

void TForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            focusFirstControl();
        }
        caption_->update();
    }
    if (event->type() == QEvent::WindowStateChange) {
        fixedSize_.stateChanged();
    }
    QWidget::changeEvent(event);
}

void TForm::Close() {
    close();
}

void TForm::closeEvent(QCloseEvent* event) {
    event->ignore(); // this window decides below whether and how it goes
    if (inModalShowing()) {
        setModalResult(mrCancel);
        return;
    }
    TCloseAction action = TCloseAction::caHide;
    if (!emitEvent([&] { emit OnClose(this, action); })) {
        return; // the handler failed: the close does not complete
    }
    if (action == TCloseAction::caNone) {
        return;
    }
    if (TApplication* app = TApplication::instance(); app != nullptr && app->MainForm() == this) {
        app->Terminate();
        return;
    }
    if (action == TCloseAction::caMinimize) {
        setWindowState(TWindowState::wsMinimized);
    } else {
        Hide();
    }
}

void TForm::setModalResult(TModalResult result) {
    modalResult_ = result;
    if (result != mrNone && modalLoop_ != nullptr) {
        modalLoop_->quit();
    }
}

TModalResult TForm::ShowModal() {
    if (isVisible() || inModalShowing()) {
        throw InvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    }
    // The user can reach only this window while it is up.
    std::vector<QPointer<QWidget>> disabled;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->isEnabled()) {
            window->setEnabled(false);
            disabled.emplace_back(window);
        }
    }
    const QPointer<QWidget> activeBefore = QApplication::activeWindow();
    // Re-enables them however the showing ends.
    struct Reenable {
        explicit Reenable(std::vector<QPointer<QWidget>> disabledWindows)
            : windows(std::move(disabledWindows)) {}
        Reenable(const Reenable&) = delete;
        Reenable& operator=(const Reenable&) = delete;
        std::vector<QPointer<QWidget>> windows;
        void now() {
            for (const QPointer<QWidget>& window : windows) {
                if (window != nullptr) {
                    window->setEnabled(true);
                }
            }
            windows.clear();
        }
        ~Reenable() { now(); }
    } reenable(std::move(disabled));

    // Centred at the first showing, and again at the first one on a screen that changed since:
    // where the dialog was left may lie off the new one.
    const bool centred = position_ == TPosition::poScreenCenter && centredOn_ != Screen().bounds();
    if (centred) {
        centredOn_ = Screen().bounds();
        move(TScreen::centredOn(*centredOn_, size()));
    }

    // A later showing is a window new to the manager, with its client where the last one ended:
    // a manager may keep a window it has shown where it puts it and take no request to move it
    // (weston's Xwayland, a shadow's width further off at each showing), but one it has not seen
    // yet it puts where the window asks, or at least moves back there.
    const bool later = !centred && leftAt_.has_value();
    if (later) {
        if (testAttribute(Qt::WA_WState_Created)) {
            destroy();
        }
        setGeometry(QRect(leftAt_->client, size()));
    }
    const TApplication* app = TApplication::instance();
    TForm* const owner = app != nullptr ? app->MainForm() : nullptr;
    WindowManager& manager = WindowManager::current();
    // The dialog's owner is named once the window is placed: weston puts a new dialog of a window
    // on the screen by a policy of its own, wherever it asks.
    manager.markModalDialog(*this, later ? nullptr : owner);
    QEventLoop loop;
    modalResult_ = mrNone;
    modalLoop_ = &loop;
    Show();
    // Back where it was left, frame included: a manager may place a window shown again by its
    // own policy, or put its frame where the window was, one frame further off each showing.
    if (later) {
        manager.placeBackWhenShown(*this, leftAt_->outer, [this, owner] {
            if (inModalShowing()) {
                WindowManager::current().markModalDialog(*this, owner);
            }
        });
    }
    raise();
    activateWindow();
    // Whatever gives the keyboard to a window this showing disabled (a window manager, another
    // client, an error box handing it back to what was active before), it comes back here.
    const QMetaObject::Connection keepKeyboard =
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            if (now != nullptr && now != windowHandle() && inDisabledWindow(now)) {
                QMetaObject::invokeMethod(this, &TForm::takeKeyboardBack, Qt::QueuedConnection);
            }
        });
    if (modalResult_ == mrNone && (app == nullptr || !app->Terminated())) {
        loop.exec(QEventLoop::DialogExec);
    }
    disconnect(keepKeyboard);
    modalLoop_ = nullptr;

    const bool wasActive = isActiveWindow();
    if (const std::optional<ScreenPlace> place = manager.placeOf(*this)) {
        leftAt_ = place;
    }
    Hide();
    manager.unmarkModalDialog(*this);
    reenable.now();
    if (wasActive && activeBefore != nullptr && activeBefore->isVisible()) {
        activeBefore->activateWindow();
    }
    return modalResult_;
}

bool TForm::inDisabledWindow(const QWindow* window) {
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) {
            return !widget->isEnabled();
        }
    }
    return false;
}

void TForm::takeKeyboardBack() {
    const QWindow* focus = QGuiApplication::focusWindow();
    if (inModalShowing() && isVisible() && focus != windowHandle() &&
        (focus == nullptr || inDisabledWindow(focus))) {
        raise();
        activateWindow();
        WindowManager::current().giveKeyboard(*this);
        focusFirstControl();
    }
}

bool TForm::previewInput(QObject*, QEvent* event) {
    // A disabled window takes nothing, nor does one off the screen: input can still reach it while
    // it is hidden (a button held since before it went keeps sending there).
    if (!isEnabled() || !isVisible()) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        return previewKey(static_cast<QKeyEvent&>(*event));
    }
    // A second press soon after the first comes as a double click; it opens the menu all the same.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() == Qt::RightButton && popupMenu_ != nullptr && popupMenu_->AutoPopup()) {
            popupMenu_->Popup(mouse.globalPosition().toPoint());
            return true;
        }
    }
    return false;
}

bool TForm::previewKey(QKeyEvent& event) {
    // Menu shortcuts come first, before the focused control sees the key.
    if (popupMenu_ != nullptr && !popupMenu_->isOpen() && popupMenu_->IsShortCut(event)) {
        return true;
    }
    const Qt::KeyboardModifiers state = event.modifiers() & ShiftCtrlAlt;
    if (event.key() == Qt::Key_Menu && state == Qt::NoModifier && popupMenu_ != nullptr &&
        popupMenu_->AutoPopup() && !popupMenu_->isOpen()) {
        // The keyboard's way to the menu opens it where the user is working: on the focused
        // control, as the pointer's press does under the pointer.
        const QWidget* at = focusWidget() != nullptr ? focusWidget() : client_;
        popupMenu_->Popup(at->mapToGlobal(at->rect().center()));
        return true;
    }
    if (state == Qt::AltModifier && event.key() == Qt::Key_F4) {
        Close(); // also without a window manager to do it
        return true;
    }
    if (state == Qt::AltModifier && event.key() == Qt::Key_Space && systemMenu_) {
        caption_->showSystemMenu();
        return true;
    }
    if (const std::optional<char> typed = typedCharacter(event)) {
        char key = *typed;
        emitEvent([&] { emit OnKeyPress(this, key); });
        if (*typed != 0 && key == 0) {
            return true; // the handler swallowed it (Ctrl+Space types a 0 of its own)
        }
    }
    return false;
}

} // namespace tempolumen::toolkit
