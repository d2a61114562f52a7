#include "toolkit/base/place_back.h"

#include "toolkit/base/window_manager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <utility>

namespace tempolumen::toolkit {
namespace {

// Two requests learn how the manager reads one; a third would only fight it.
constexpr int MaxRequests = 2;
// A manager places a window it shows, and answers a request, at once, though not always in one
// step (one that frames a window first and places it clear of the others after); a move later
// than this is the user's.
constexpr int SettleMs = 1500;
// How often it looks meanwhile: a manager that moves only its frame may not tell the window
// (weston's Xwayland sends no configure notification).
constexpr int LookMs = 50;

} // namespace

PlaceBack::PlaceBack(WindowManager& manager, QWidget& window, QPoint outer,
                     std::function<void()> placed)
    : QObject(window.windowHandle()), manager_(manager), window_(&window), outer_(outer),
      placed_(std::move(placed)) {
    window.windowHandle()->installEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMs);
    connect(&settle_, &QTimer::timeout, this, &PlaceBack::finish);
    look_.setInterval(LookMs);
    connect(&look_, &QTimer::timeout, this, &PlaceBack::correct);
    // Its next showing is another one, with a wish of its own.
    connect(window.windowHandle(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            finish();
        }
    });
}

void PlaceBack::whenShown(WindowManager& manager, QWidget& window, QPoint outer,
                          std::function<void()> placed) {
    if (window.windowHandle() == nullptr) {
        if (placed) {
            placed(); // nothing made: nothing a manager could have placed
        }
        return;
    }
    for (PlaceBack* earlier : window.windowHandle()->findChildren<PlaceBack*>()) {
        delete earlier; // the latest wish counts
    }
    new PlaceBack(manager, window, outer, std::move(placed));
}

bool PlaceBack::eventFilter(QObject* watched, QEvent* event) {
    // The user acts on the window (a press on its caption that moves it, the system menu's
    // Move): where it goes from now on is the user's.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget != nullptr && window_ != nullptr && widget->window() == window_) {
            finish();
        }
        return false;
    }
    // On the screen, and after each move the manager makes while it settles the window.
    if (event->type() == QEvent::Expose || event->type() == QEvent::Move) {
        const auto* handle = qobject_cast<QWindow*>(watched);
        if (handle != nullptr && handle->isExposed()) {
            if (!settle_.isActive()) {
                settle_.start(); // from its first showing on
                look_.start();
            }
            correct();
        }
    }
    return false;
}

void PlaceBack::correct() {
    if (window_ == nullptr) {
        finish();
        return;
    }
    const std::optional<ScreenPlace> now = manager_.placeOf(*window_);
    if (!now) {
        return;
    }
    if (now->outer == outer_) {
        notePlaced();
        return;
    }
    if (requests_ >= MaxRequests || !manager_.placedByManager(*window_)) {
        return; // not yet framed: what it is now is no manager's place
    }
    // Made to fill the screen, or given another size, it is somewhere else for the while: the
    // window takes its size back, and the manager its place with it.
    const bool filling = window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (filling || (window_->minimumSize() == window_->maximumSize() &&
                    window_->size() != window_->minimumSize())) {
        return;
    }
    QPoint ask = now->client + (outer_ - now->outer);
    if (asked_) {
        if (now->outer == askedFrom_) {
            return; // no answer yet: a move from before the request, or none
        }
        // The manager put the outer corner this far from the place asked for: ask so that it
        // comes out at the wanted one.
        ask = outer_ - (now->outer - *asked_);
    }
    asked_ = ask;
    askedFrom_ = now->outer;
    ++requests_;
    manager_.askPlace(*window_, ask);
}

void PlaceBack::notePlaced() {
    if (placed_) {
        std::exchange(placed_, nullptr)();
    }
}

void PlaceBack::finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    notePlaced(); // as near as it gets
    if (auto* handle = qobject_cast<QWindow*>(parent())) {
        handle->removeEventFilter(this);
    }
    QCoreApplication::instance()->removeEventFilter(this);
    settle_.stop();
    look_.stop();
    deleteLater();
}

} // namespace tempolumen::toolkit
