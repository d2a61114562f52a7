#pragma once

#include "toolkit/components/tcontrol.h"

namespace tempolumen::toolkit {

// One line of text on its parent's colour; sizes itself to its text while AutoSize is on.
class TLabel : public TControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool AutoSize MEMBER autoSize_ WRITE setAutoSize)
public:
    Q_INVOKABLE explicit TLabel(QWidget* parent);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    void setAutoSize(bool autoSize);

    void loaded() override { adjustToText(); }

protected:
    void applyFont(const QFont& font) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void adjustToText();

    QString caption_;
    bool autoSize_ = true;
};

} // namespace tempolumen::toolkit
