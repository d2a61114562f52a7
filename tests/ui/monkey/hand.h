#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace tempolumen::test {
class ProgramFixture;
}

namespace tempolumen::test::monkey {

// Pointer and keys through the window system, as the monkey sends them, for the replays of what
// it found.
class Hand {
public:
    explicit Hand(ProgramFixture& program) : program_(program) {}

    static QPoint on(const QWidget* widget, QPoint local) { return widget->mapToGlobal(local); }

    void press(QPoint global, Qt::MouseButton button) {
        send(global, QEvent::MouseButtonPress, button);
    }
    void release(QPoint global, Qt::MouseButton button) {
        send(global, QEvent::MouseButtonRelease, button);
    }
    void move(QPoint global) { send(global, QEvent::MouseMove, Qt::NoButton); }

    // A key press and release at a window, or at the open popup, which takes every key.
    void key(QWidget* window, int code, Qt::KeyboardModifiers mods = {});

private:
    void send(QPoint global, QEvent::Type type, Qt::MouseButton button);

    ProgramFixture& program_;
    Qt::MouseButtons held_;
    QPointer<QWindow> pressWindow_;
};

} // namespace tempolumen::test::monkey
