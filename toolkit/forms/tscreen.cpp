#include "toolkit/forms/tscreen.h"

#include "toolkit/base/window_manager.h"

#include <algorithm>
#include <cmath>

namespace tempolumen::toolkit {

TScreen::TScreen() {
    lastSeen_ = bounds();
}

QRect TScreen::bounds() const {
    watchManager();
    return override_ ? *override_ : WindowManager::current().primaryMonitor();
}

void TScreen::setSizeOverride(std::optional<QSize> size) {
    setBoundsOverride(size ? std::optional<QRect>(QRect(QPoint(0, 0), *size)) : std::nullopt);
}

void TScreen::setBoundsOverride(std::optional<QRect> bounds) {
    override_ = bounds;
    followChange();
}

void TScreen::watchManager() const {
    const WindowManager& manager = WindowManager::current();
    if (watched_ == &manager) {
        return;
    }
    disconnect(managerWatch_);
    watched_ = &manager;
    // The manager tells of every monitor's change; the windows care for the primary one's. The
    // one TScreen is never const itself, only this reading of it.
    auto* self = const_cast<TScreen*>(this);
    managerWatch_ =
        connect(&manager, &WindowManager::monitorsChanged, self, &TScreen::followChange);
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
    // "1.5" passes; "abc" fails to parse, "inf" parses but is not finite, and "0" is not above
    // zero.
    if (ok && std::isfinite(factor) && factor > 0) {
        return std::nullopt;
    }
    // value is a copy, so the message can still quote it.
    qunsetenv(name);
    return std::string(name) + " \"" + value.toStdString() +
           "\" is not a positive number; the screen is used unscaled";
}

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

} // namespace tempolumen::toolkit
