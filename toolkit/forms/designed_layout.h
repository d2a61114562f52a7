#pragma once

#include "toolkit/base/tfont.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace tempolumen::toolkit {

class TControl;
class TForm;

// A window's layout as its description stored it: its place, client size and font, and every
// control's bounds and own font. A window scaled for one screen and then another starts from
// here each time, so that the rounding of one scaling does not carry into the next.
class DesignedLayout {
public:
    // Taken from the window as it is now: before it is scaled.
    explicit DesignedLayout(const TForm& form);

    // The stored place, relative to the screen.
    QPoint place() const { return place_; }
    // Puts the stored sizes and fonts back; the window's place is left to the caller.
    void restore(TForm& form) const;

private:
    struct ControlDesign {
        QPointer<TControl> control;
        QRect bounds;
        std::optional<TFont> ownFont; // none where the control takes its parent's
    };

    QPoint place_;
    QSize clientSize_;
    TFont font_;
    std::vector<ControlDesign> controls_;
};

} // namespace tempolumen::toolkit
