/*
 * Presents a QPlainTextEdit as a control. Text and modes are written straight to the editor and
 * read back from it, while font and colours start in the control and are copied to the editor by
 * applyFont() and applyColours().
 */
#include "toolkit/components/tmemo.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace tempolumen::toolkit {

TMemo::TMemo(QWidget* parent) : TControl(parent), editor_(new QPlainTextEdit(this)) {
    editor_->setTabChangesFocus(true);
    editor_->setFrameShape(QFrame::Box);
    editor_->setLineWidth(1);
    setFocusProxy(editor_);
    setTabStop(true);
}

QStringList TMemo::Lines() const {
    // An empty box gives a list with one empty string, not an empty list.
    return editor_->toPlainText().split('\n');
}

void TMemo::setLines(const QStringList& lines) {
    editor_->setPlainText(lines.join('\n'));
}

bool TMemo::ReadOnly() const {
    return editor_->isReadOnly();
}

void TMemo::setReadOnly(bool readOnly) {
    editor_->setReadOnly(readOnly);
    // setReadOnly() resets the interaction flags, so keyboard selection has to be added after it.
    // Going back to editable needs no extra step, since Qt then restores the editing flags itself.
    if (readOnly) {
        editor_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
}

void TMemo::setWordWrap(bool wrap) {
    editor_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

bool TMemo::WordWrap() const {
    return editor_->lineWrapMode() != QPlainTextEdit::NoWrap;
}

TScrollStyle TMemo::ScrollBars() const {
    // The vertical policy answers for both bars, because setScrollBars() gives them the same one.
    // Any style other than ssBoth therefore reads back as ssNone.
    return editor_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? TScrollStyle::ssNone
                                                                        : TScrollStyle::ssBoth;
}

void TMemo::setScrollBars(TScrollStyle scrollBars) {
    const auto policy =
        scrollBars == TScrollStyle::ssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    editor_->setVerticalScrollBarPolicy(policy);
    editor_->setHorizontalScrollBarPolicy(policy);
}

void TMemo::applyFont(const QFont& font) {
    QWidget::setFont(font);
    editor_->setFont(font);
    applyColours();
}

void TMemo::resizeEvent(QResizeEvent*) {
    editor_->setGeometry(rect());
}

void TMemo::changeEvent(QEvent* event) {
    // The new colours go to the editor's palette, not this widget's, so the call does not bring
    // this event back here.
    if (event->type() == QEvent::PaletteChange) {
        applyColours();
    }
    TControl::changeEvent(event);
}

void TMemo::applyColours() {
    QPalette palette = editor_->palette();
    if (Color().isValid()) {
        palette.setColor(QPalette::Base, Color());
    }
    palette.setColor(QPalette::Text, effectiveFont().Color);
    editor_->setPalette(palette);
}

} // namespace tempolumen::toolkit
