#pragma once

#include "toolkit/tcontrol.h"

#include <QStringList>

class QPlainTextEdit;

namespace tempolumen::toolkit {

// A multi-line text box. Read-only text can be selected but not changed; Tab leaves the box.
class TMemo : public TControl {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);

    QStringList Lines() const;
    void setLines(const QStringList& lines);
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);
    void setWordWrap(bool wrap);
    void setScrollBars(bool scrollBars);
    bool canFocus() const override { return true; }
    QPlainTextEdit* editor() const { return editor_; }
    void loaded() override { applyColours(); }

protected:
    void applyFont(const QFont& font) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QPlainTextEdit* editor_;
};

} // namespace tempolumen::toolkit
