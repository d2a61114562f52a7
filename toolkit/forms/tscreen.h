#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <optional>
#include <string>

namespace tempolumen::toolkit {

// The screen the windows are laid out for: the window manager's primary monitor (the one RandR
// calls primary), or one a test sets. Its top-left corner is where the windows' stored places count
// from, as the desktop's origin is on a system with one screen.
class TScreen : public QObject {
    Q_OBJECT
public:
    TScreen();

    int Left() const { return bounds().left(); }
    int Top() const { return bounds().top(); }
    int Width() const { return bounds().width(); }
    int Height() const { return bounds().height(); }
    // The primary monitor's rectangle on the desktop.
    QRect bounds() const;

    // A test's screen of this size at the desktop's origin, or of this rectangle; nullopt gives
    // the real one back. Either emits Changed when the rectangle changes.
    void setSizeOverride(std::optional<QSize> size);
    void setBoundsOverride(std::optional<QRect> bounds);

    // Where a window stored at `place` (relative to the screen) stands on the desktop.
    static QPoint placeOn(const QRect& screen, QPoint place);
    // Where a window of this outer size stands centred on the screen: each side's margin is
    // half of what is left over, rounded down, and never negative, so a window larger than the
    // screen keeps its top-left corner on it.
    static QPoint centredOn(const QRect& screen, QSize outer);

    // Qt takes any number in QT_SCALE_FACTOR when the application object is made, 0 and
    // negative ones included, which leaves no screen to lay out on. Before that: a value that
    // is not a positive number is dropped as if unset; returns the line that says so.
    static std::optional<std::string> dropUnusableScaleFactor();

signals:
    // The primary monitor's place or size changed: another monitor became the primary one, or
    // the primary one took another mode.
    void Changed();

private:
    // Listens to the window manager the windows ask now (a test may have installed another).
    void watchManager() const;
    void followChange();

    std::optional<QRect> override_;
    QRect lastSeen_;
    mutable QPointer<const QObject> watched_;
    mutable QMetaObject::Connection managerWatch_;
};

TScreen& Screen();

} // namespace tempolumen::toolkit
