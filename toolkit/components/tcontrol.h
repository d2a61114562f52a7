#pragma once

#include "toolkit/base/enums.h"
#include "toolkit/base/tfont.h"

#include <QColor>
#include <QWidget>

namespace tempolumen::toolkit {

// Base of every visible component: position and size in its parent's client coordinates, an
// alignment, a place in the tab order, a colour and a font that is its own or its parent's.
class TControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int Width READ Width WRITE setWidth)
    Q_PROPERTY(int Height READ Height WRITE setHeight)
    Q_PROPERTY(int TabOrder READ TabOrder WRITE setTabOrder)
    Q_PROPERTY(bool TabStop READ TabStop WRITE setTabStop)
    Q_PROPERTY(bool Visible READ Visible WRITE setVisible)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(tempolumen::toolkit::TFont Font READ FontSpec WRITE setFontSpec)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE setParentFont)
    Q_PROPERTY(tempolumen::toolkit::TAlign Align READ Align WRITE setAlign)
    Q_CLASSINFO("Ignored", "Ctl3D:bool ParentCtl3D:bool")
public:
    explicit TControl(QWidget* parent);

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void setLeft(int left) { move(left, y()); }
    void setTop(int top) { move(x(), top); }
    void setWidth(int width) { resize(width, height()); }
    void setHeight(int height) { resize(width(), height); }

    TAlign Align() const { return align_; }
    void setAlign(TAlign align);
    int TabOrder() const { return tabOrder_; }
    void setTabOrder(int order) { tabOrder_ = order; }
    bool TabStop() const { return tabStop_; }
    void setTabStop(bool tabStop);
    // Whether the control can take the keyboard focus at all (TabStop aside).
    virtual bool canFocus() const { return false; }

    QColor Color() const { return color_; }
    void setColor(const QColor& color);
    // The stored font; setting one makes it the control's own.
    const TFont& FontSpec() const { return font_; }
    void setFontSpec(const TFont& font);
    bool ParentFont() const { return parentFont_; }
    void setParentFont(bool parentFont);
    // The font the control draws with: its own, or its parent's when ParentFont is set.
    TFont effectiveFont() const;
    // Shown within its parent (QWidget::isVisible also asks whether the window is on the screen).
    bool Visible() const { return !isHidden(); }

    // Scales position, extent (right and bottom edges like positions) and own font by m / d,
    // then the child controls.
    virtual void scaleBy(int m, int d);
    // Called once the stored description has set every property.
    Q_INVOKABLE virtual void loaded() {}
    // Re-applies the effective font here and in the children that take their parent's.
    void fontChanged();
    // Follows the alignment within the parent: alLeft keeps it at the left edge, full height.
    void realign();

protected:
    virtual void applyFont(const QFont& font) { QWidget::setFont(font); }

private:
    TAlign align_ = TAlign::alNone;
    int tabOrder_ = -1;
    bool tabStop_ = false;
    QColor color_;
    TFont font_;
    bool parentFont_ = true;
};

} // namespace tempolumen::toolkit
