/*
 * Paints a filled box with up to two nested bevels and a caption inside them. Setters store a
 * value and request a repaint, and paintEvent() works from the outside in, each bevel handing the
 * next step the smaller rectangle it left.
 */
#include "toolkit/components/tpanel.h"

#include <QAccessible>
#include <QPainter>

namespace tempolumen::toolkit {
namespace {

// Draws a one-pixel bevel just inside rect and gives back the rect inside it.
QRect drawBevel(QPainter& painter, QRect rect, TBevelCut cut, const QPalette& palette) {
    if (cut == TBevelCut::bvNone) {
        return rect;
    }
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor topLeft = cut == TBevelCut::bvRaised ? light : dark;
    const QColor bottomRight = cut == TBevelCut::bvRaised ? dark : light;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    // Drawn second, so the top-right and bottom-left corner pixels take this colour.
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    // A 100 x 20 rectangle leaves 98 x 18, and a second bevel leaves 96 x 16. With bvNone nothing
    // is lost.
    return rect.adjusted(1, 1, -1, -1);
}

} // namespace

TPanel::TPanel(QWidget* parent) : TControl(parent) {
    // Qt no longer erases the background before painting, so paintEvent() has to cover the whole
    // rectangle itself, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::setCaption(const QString& caption) {
    // Setting the same text again costs no repaint and tells a screen reader nothing.
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    update();
    // An explicit accessible name takes the caption's place, so a new caption then changes no name
    // and is not announced.
    if (accessibleName().isEmpty() && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged); // the caption is its name
        QAccessible::updateAccessibility(&event);
    }
}

void TPanel::setAlignment(TAlignment alignment) {
    alignment_ = alignment;
    update();
}

void TPanel::setBevelOuter(TBevelCut bevel) {
    bevelOuter_ = bevel;
    update();
}

void TPanel::setBevelInner(TBevelCut bevel) {
    bevelInner_ = bevel;
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor fill = Color().isValid() ? Color() : palette().color(QPalette::Button);
    painter.fillRect(rect(), fill);
    QRect inside = drawBevel(painter, rect(), bevelOuter_, palette());
    inside = drawBevel(painter, inside, bevelInner_, palette());
    if (caption_.isEmpty()) {
        return;
    }
    painter.setFont(font()); // the effective font, applied when it changed
    painter.setPen(effectiveFont().Color);
    // Every alignment other than the two tested below stays centred.
    Qt::Alignment horizontal = Qt::AlignHCenter;
    if (alignment_ == TAlignment::taLeftJustify) {
        horizontal = Qt::AlignLeft;
    } else if (alignment_ == TAlignment::taRightJustify) {
        horizontal = Qt::AlignRight;
    }
    painter.drawText(inside, static_cast<int>(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                     caption_);
}

} // namespace tempolumen::toolkit
