/*
 * Builds a push button from two widgets: the outer control holds caption, picture, margin and
 * modal result, and an inner QPushButton fills it and takes focus, keys and clicks. The setters
 * store on the outer control and ask for a repaint, and the inner button's paint code reads the
 * values back through its owner. A click travels the other way, from the inner button to Click().
 */
#include "toolkit/components/tbitbtn.h"

#include "toolkit/base/owner_form.h"
#include "toolkit/components/glyph.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tempolumen::toolkit {
namespace {

// The button face: the style's bevel and focus frame, our own placement of picture and caption.
class BitButtonFace : public QPushButton {
public:
    explicit BitButtonFace(TBitBtn* owner) : QPushButton(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButtonBevel, option);

        const QPixmap& glyph = owner_->glyph();
        const bool sunken = isDown();
        const int shift = sunken ? 1 : 0;
        int textLeft = 0;
        if (!glyph.isNull()) {
            // A negative margin centres the picture in the whole button: 75 pixels wide with an
            // 18-pixel picture gives (75 - 18) / 2 = 28.
            const int margin =
                owner_->margin() < 0 ? (width() - glyph.width()) / 2 : owner_->margin();
            const int top = (height() - glyph.height()) / 2;
            painter.drawPixmap(margin + shift, top + shift, glyph);
            textLeft = margin + glyph.width();
        }
        // The caption gets what is left of the width. With margin 4 and an 18-pixel picture,
        // textLeft is 22, so a 75-pixel button leaves 53; pressed, the room starts at 23. Without
        // a picture it is the full width.
        const QRect room(textLeft + shift, shift, width() - textLeft, height());
        painter.setPen(owner_->effectiveFont().Color);
        painter.drawText(room, Qt::AlignCenter | Qt::TextShowMnemonic, owner_->Caption());
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = rect().adjusted(4, 4, -4, -4);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

private:
    TBitBtn* owner_;
};

} // namespace

TBitBtn::TBitBtn(QWidget* parent) : TControl(parent), button_(new BitButtonFace(this)) {
    // The proxy must be set before setTabStop(), because Qt passes a focus policy on to the proxy
    // in place at that moment.
    setFocusProxy(button_);
    setTabStop(true);
    connect(button_, &QPushButton::clicked, this, [this] { Click(); });
}

void TBitBtn::setCaption(const QString& caption) {
    caption_ = caption;
    button_->setText(caption); // for the mnemonic and accessibility; drawn by the face
    update();
}

void TBitBtn::setKind(TBitBtnKind kind) {
    kind_ = kind;
    // Other kinds are only recorded. Caption, picture and result set after bkOK replace the ones
    // given here.
    if (kind == TBitBtnKind::bkOK) {
        setCaption(QStringLiteral("OK"));
        setGlyph(loadPicture(QStringLiteral(":/toolkit/ok_glyph.xpm")));
        modalResult_ = mrOk;
        setDefault(true);
    }
}

void TBitBtn::setGlyph(const QPixmap& glyph) {
    glyph_ = transparentByCorner(glyph);
    button_->update();
}

void TBitBtn::setMargin(int margin) {
    margin_ = margin;
    button_->update();
}

void TBitBtn::setDefault(bool isDefault) {
    // Enter on the focused button clicks it, as Space does.
    button_->setAutoDefault(isDefault);
    button_->setDefault(isDefault);
}

void TBitBtn::Click() {
    // The result is set before OnClick is emitted, so a handler runs with it already in place.
    // With mrNone, or in a window that is not an OwnerForm, only the event happens.
    if (modalResult_ != mrNone) {
        if (auto* form = qobject_cast<OwnerForm*>(window())) {
            form->setModalResult(modalResult_);
        }
    }
    emitEvent([this] { emit OnClick(this); });
}

void TBitBtn::applyFont(const QFont& font) {
    QWidget::setFont(font);
    button_->setFont(font);
}

void TBitBtn::resizeEvent(QResizeEvent*) {
    button_->setGeometry(rect());
}

} // namespace tempolumen::toolkit
