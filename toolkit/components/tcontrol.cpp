/*
 * Keeps geometry, focus policy and fonts consistent through a tree of controls. A font is looked
 * up towards the root by effectiveFont(), while a change is pushed down by fontChanged() to the
 * children that follow their parent. Scaling also runs from parent to child, so each child meets a
 * parent that already has its new size.
 */
#include "toolkit/components/tcontrol.h"

#include "toolkit/base/owner_form.h"
#include "toolkit/base/scaling.h"

namespace tempolumen::toolkit {

TControl::TControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TControl::setAlign(TAlign align) {
    align_ = align;
    realign();
}

void TControl::setTabStop(bool tabStop) {
    tabStop_ = tabStop;
    // Controls that cannot take focus keep the NoFocus policy from the constructor. For the
    // others, TabStop off still leaves focus by mouse click.
    if (canFocus()) {
        setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TControl::setColor(const QColor& color) {
    color_ = color;
    update();
}

void TControl::setFontSpec(const TFont& font) {
    font_ = font;
    parentFont_ = false;
    fontChanged();
}

void TControl::setParentFont(bool parentFont) {
    parentFont_ = parentFont;
    fontChanged();
}

TFont TControl::effectiveFont() const {
    if (!parentFont_) {
        return font_;
    }
    // Plain widgets in between are skipped. The nearest control answers for everything above it,
    // and a control with its own font ends the search.
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (const auto* control = qobject_cast<const TControl*>(up)) {
            return control->effectiveFont();
        }
        if (const OwnerForm* form = qobject_cast<OwnerForm*>(up)) {
            return form->FontSpec();
        }
    }
    return font_;
}

void TControl::fontChanged() {
    applyFont(effectiveFont().toQFont());
    // A child with its own font is passed over together with everything below it.
    for (QObject* child : children()) {
        if (auto* control = qobject_cast<TControl*>(child);
            control != nullptr && control->ParentFont()) {
            control->fontChanged();
        }
    }
    update();
}

void TControl::scaleBy(int m, int d) {
    // Edges are scaled rather than the width, so controls that touch still touch afterwards. At
    // 4/3, Left 1 and Width 1 give edges 1 and 3, a width of 2, where scaling the width alone
    // would give 1.
    const int left = mulDivRoundHalfUp(Left(), m, d);
    const int top = mulDivRoundHalfUp(Top(), m, d);
    const int right = mulDivRoundHalfUp(Left() + Width(), m, d);
    const int bottom = mulDivRoundHalfUp(Top() + Height(), m, d);
    setGeometry(left, top, right - left, bottom - top);
    if (!parentFont_) {
        const int height = scaleFontHeight(font_.pixelHeight(), m, d, 96);
        font_.Height = font_.Height < 0 ? -height : height;
        fontChanged();
    }
    for (QObject* child : children()) {
        if (auto* control = qobject_cast<TControl*>(child)) {
            control->scaleBy(m, d);
        }
    }
    realign();
}

void TControl::realign() {
    if (align_ == TAlign::alLeft && parentWidget() != nullptr) {
        setGeometry(0, 0, width(), parentWidget()->height());
    }
}

} // namespace tempolumen::toolkit
