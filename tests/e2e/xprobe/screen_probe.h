#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class QScreen;

// Reads what the X server shows on the root window. One grab per call, so a set of points read
// together comes from the same moment of the screen.
class ScreenProbe {
public:
    explicit ScreenProbe(QScreen* screen);

    // The colour of each point as RRGGBB.
    std::vector<QString> pixels(const std::vector<QPoint>& points) const;
    // The pixels of an area (clipped to the screen).
    QImage area(const QRect& rect) const;

    // Milliseconds on the monotonic clock.
    static std::int64_t nowMs();

private:
    QScreen* screen_;
};
