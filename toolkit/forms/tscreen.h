#pragma once

#include <QSize>

#include <optional>
#include <string>

namespace tempolumen::toolkit {

// The screen the windows are laid out for: the primary screen, or a size a test sets.
class TScreen {
public:
    int Width() const;
    int Height() const;

    void setSizeOverride(std::optional<QSize> size) { override_ = size; }

    // Qt takes any number in QT_SCALE_FACTOR when the application object is made, 0 and
    // negative ones included, which leaves no screen to lay out on. Before that: a value that
    // is not a positive number is dropped as if unset; returns the line that says so.
    static std::optional<std::string> dropUnusableScaleFactor();

private:
    QSize size() const;
    std::optional<QSize> override_;
};

TScreen& Screen();

} // namespace tempolumen::toolkit
