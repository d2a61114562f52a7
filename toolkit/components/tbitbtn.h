#pragma once

#include "toolkit/base/enums.h"
#include "toolkit/base/events.h"
#include "toolkit/base/modal_result.h"
#include "toolkit/components/tcontrol.h"

#include <QPixmap>

class QPushButton;

namespace tempolumen::toolkit {

// A push button with a picture. Margin puts the picture that many pixels from the left edge;
// the caption is centred in the room right of the picture (the stored Spacing is -1, which says
// just that). A click first hands the
// button's ModalResult to its window, then runs OnClick.
class TBitBtn : public TControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(tempolumen::toolkit::TBitBtnKind Kind MEMBER kind_ WRITE setKind)
    Q_PROPERTY(QPixmap Glyph MEMBER glyph_ WRITE setGlyph)
    Q_PROPERTY(int Margin MEMBER margin_ WRITE setMargin)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE setModalResult)
    Q_CLASSINFO("Ignored", "Spacing:int")
public:
    Q_INVOKABLE explicit TBitBtn(QWidget* parent);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    void setKind(TBitBtnKind kind);
    void setGlyph(const QPixmap& glyph);
    void setMargin(int margin);
    TModalResult ModalResult() const { return modalResult_; }
    void setModalResult(TModalResult result) { modalResult_ = result; }
    void setDefault(bool isDefault);
    bool canFocus() const override { return true; }

    QPushButton* button() const { return button_; }
    // What a click does, by mouse or key.
    void Click();

    const QPixmap& glyph() const { return glyph_; }
    int margin() const { return margin_; }

signals:
    void OnClick(TObject* Sender);

protected:
    void applyFont(const QFont& font) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* button_;
    QString caption_;
    QPixmap glyph_;
    int margin_ = -1;
    TBitBtnKind kind_ = TBitBtnKind::bkCustom;
    TModalResult modalResult_ = mrNone;
};

} // namespace tempolumen::toolkit
