#include "toolkit/forms/tscreen.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace tempolumen::toolkit {

TScreen::TScreen() {
    watchPrimary();
    lastSeen_ = bounds();
}

QRect TScreen::realBounds() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
}

QRect TScreen::bounds() const {
    return override_ ? *override_ : realBounds();
}

void TScreen::setSizeOverride(std::optional<QSize> size) {
    setBoundsOverride(size ? std::optional<QRect>(QRect(QPoint(0, 0), *size)) : std::nullopt);
}

void TScreen::setBoundsOverride(std::optional<QRect> bounds) {
    override_ = bounds;
    watchPrimary(); // a screen made before the application object starts watching here
    followChange();
}

void TScreen::watchPrimary() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) {
        return;
    }
    if (!watching_) {
        watching_ = true;
        // Another monitor made the primary one, or the primary one unplugged (Qt then names
        // another): follow the new one.
        connect(app, &QGuiApplication::primaryScreenChanged, this, [this] {
            watchPrimary();
            followChange();
        });
    }
    disconnect(primaryWatch_);
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        primaryWatch_ = connect(primary, &QScreen::geometryChanged, this, &TScreen::followChange);
    }
}

void TScreen::followChange() {
    const QRect now = bounds();
    if (now != lastSeen_) {
        lastSeen_ = now;
        emit Changed();
    }
}

QPoint TScreen::placeOn(const QRect& screen, QPoint place) {
    return screen.topLeft() + place;
}

QPoint TScreen::centredOn(const QRect& screen, QSize outer) {
    return screen.topLeft() + QPoint(std::max(0, (screen.width() - outer.width()) / 2),
                                     std::max(0, (screen.height() - outer.height()) / 2));
}

std::optional<std::string> TScreen::dropUnusableScaleFactor() {
    static constexpr char name[] = "QT_SCALE_FACTOR";
    const QByteArray value = qgetenv(name);
    if (value.trimmed().isEmpty()) {
        return std::nullopt; // unset, or as good as unset: Qt ignores it too
    }
    bool ok = false;
    const double factor = value.toDouble(&ok); // read the way Qt reads it
    if (ok && std::isfinite(factor) && factor > 0) {
        return std::nullopt;
    }
    qunsetenv(name);
    return std::string(name) + " \"" + value.toStdString() +
           "\" is not a positive number; the screen is used unscaled";
}

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

} // namespace tempolumen::toolkit
