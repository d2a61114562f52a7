#include "toolkit/forms/tscreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace tempolumen::toolkit {

QSize TScreen::size() const {
    if (override_) {
        return *override_;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize(640, 480);
}

int TScreen::Width() const {
    return size().width();
}
int TScreen::Height() const {
    return size().height();
}

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

} // namespace tempolumen::toolkit
