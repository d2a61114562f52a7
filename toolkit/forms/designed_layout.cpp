#include "toolkit/forms/designed_layout.h"

#include "toolkit/components/tcontrol.h"
#include "toolkit/forms/tform.h"

namespace tempolumen::toolkit {

DesignedLayout::DesignedLayout(const TForm& form)
    : place_(form.Left(), form.Top()), clientSize_(form.ClientWidth(), form.ClientHeight()),
      font_(form.FontSpec()) {
    // Outer controls first, as scaling visits them, so that a child's bounds go back after
    // its parent's.
    for (TControl* control : form.clientArea()->findChildren<TControl*>()) {
        controls_.push_back(
            {control, control->geometry(),
             control->ParentFont() ? std::nullopt : std::optional<TFont>(control->FontSpec())});
    }
}

void DesignedLayout::restore(TForm& form) const {
    form.setFontSpec(font_);
    form.setClientWidth(clientSize_.width());
    form.setClientHeight(clientSize_.height());
    for (const ControlDesign& design : controls_) {
        if (design.control == nullptr) {
            continue; // gone since: nothing to put back
        }
        design.control->setGeometry(design.bounds);
        if (design.ownFont) {
            design.control->setFontSpec(*design.ownFont);
        }
    }
}

} // namespace tempolumen::toolkit
