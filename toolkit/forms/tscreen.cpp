/*
 * Width and Height both go through size(), so they follow the same choice between override and
 * primary screen; the scale factor check works on the process environment alone.
 */
#include "toolkit/forms/tscreen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace tempolumen::toolkit {

QSize TScreen::size() const {
    if (override_) {
        return *override_;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize(640, 480);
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
