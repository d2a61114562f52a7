#pragma once

#include <QSize>

#include <optional>

namespace tempolumen::toolkit {

// The screen the windows are laid out for: the primary screen, or a size a test sets.
class TScreen {
public:
    int Width() const;
    int Height() const;

    void setSizeOverride(std::optional<QSize> size) { override_ = size; }

private:
    QSize size() const;
    std::optional<QSize> override_;
};

TScreen& Screen();

} // namespace tempolumen::toolkit
