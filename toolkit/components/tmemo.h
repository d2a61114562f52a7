/*
 * Declares a text box control that keeps no copy of the text or its modes: the editor is the only
 * place they live, so changes made through editor() show up in the getters too.
 */
#pragma once

#include "toolkit/base/enums.h"
#include "toolkit/components/tcontrol.h"

#include <QStringList>

class QPlainTextEdit;

namespace tempolumen::toolkit {

// A multi-line text box. Read-only text can be selected but not changed; Tab leaves the box.
class TMemo : public TControl {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ Lines WRITE setLines)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)
    Q_PROPERTY(tempolumen::toolkit::TScrollStyle ScrollBars READ ScrollBars WRITE setScrollBars)
public:
    Q_INVOKABLE explicit TMemo(QWidget* parent);

    QStringList Lines() const;
    void setLines(const QStringList& lines);
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);
    bool WordWrap() const;
    void setWordWrap(bool wrap);
    TScrollStyle ScrollBars() const;
    void setScrollBars(TScrollStyle scrollBars);
    // Lets setTabStop() in the constructor change the focus policy, which the base class skips for
    // controls that cannot take focus.
    bool canFocus() const override { return true; }
    QPlainTextEdit* editor() const { return editor_; }
    void loaded() override { applyColours(); }

protected:
    void applyFont(const QFont& font) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    // Created in the constructor as a child of this widget, so Qt deletes it; never null.
    QPlainTextEdit* editor_;
};

} // namespace tempolumen::toolkit
