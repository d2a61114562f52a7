#pragma once

#include "toolkit/events.h"
#include "toolkit/tcontrol.h"

#include <QPixmap>

class QPushButton;

namespace tempolumen::toolkit {

enum class TBitBtnKind { bkCustom, bkOK };

// A push button with a picture. Margin puts the picture that many pixels from the left edge;
// Spacing -1 centres the caption in the room right of the picture. A click first hands the
// button's ModalResult to its window, then runs OnClick.
class TBitBtn : public TControl {
    Q_OBJECT
public:
    static constexpr int mrNone = 0;
    static constexpr int mrOk = 1;

    explicit TBitBtn(QWidget* parent);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    void setKind(TBitBtnKind kind);
    void setGlyph(const QPixmap& glyph);
    void setMargin(int margin);
    void setSpacing(int spacing);
    int ModalResult() const { return modalResult_; }
    void setModalResult(int result) { modalResult_ = result; }
    void setDefault(bool isDefault);
    void setOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
    bool canFocus() const override { return true; }

    QPushButton* button() const { return button_; }
    // What a click does, by mouse or key.
    void Click();

    const QPixmap& glyph() const { return glyph_; }
    int margin() const { return margin_; }
    int spacing() const { return spacing_; }

protected:
    void applyFont(const QFont& font) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* button_;
    QString caption_;
    QPixmap glyph_;
    int margin_ = -1;
    int spacing_ = 4;
    int modalResult_ = mrNone;
    TNotifyEvent onClick_;
};

} // namespace tempolumen::toolkit
