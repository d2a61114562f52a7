/*
 * Draws one line of text and fits the widget to it. Caption, font and AutoSize changes all pass
 * through adjustToText(), which measures with the widget's font, so applyFont() must set that
 * first.
 */
#include "toolkit/components/tlabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace tempolumen::toolkit {

TLabel::TLabel(QWidget* parent) : TControl(parent) {}

void TLabel::setCaption(const QString& caption) {
    caption_ = caption;
    adjustToText();
    update();
}

void TLabel::setAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    adjustToText();
}

void TLabel::applyFont(const QFont& font) {
    QWidget::setFont(font);
    adjustToText();
}

void TLabel::adjustToText() {
    // An empty caption leaves the size as it was instead of shrinking the label to no width.
    if (!autoSize_ || caption_.isEmpty()) {
        return;
    }
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(caption_), metrics.height());
}

void TLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor background = Color();
    // Without a colour of its own the label takes its direct parent's, and failing that the
    // palette's button colour. Ancestors further up are not asked.
    if (!background.isValid() && parentWidget() != nullptr) {
        const auto* parent = qobject_cast<const TControl*>(parentWidget());
        background = parent != nullptr && parent->Color().isValid()
                         ? parent->Color()
                         : palette().color(QPalette::Button);
    }
    painter.fillRect(rect(), background);
    painter.setPen(effectiveFont().Color);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

} // namespace tempolumen::toolkit
