/*
 * Puts keys, widgets, points and buttons into short words for the monkey's notes, and works out
 * the text a key press carries. The functions keep no state and don't call each other.
 */
#include "tests/ui/monkey/describe.h"

#include <QKeySequence>
#include <QWidget>

namespace tempolumen::test::monkey {

QString describeKey(int key, Qt::KeyboardModifiers mods) {
    // The mask drops other modifiers, such as the keypad's, from the written name.
    return QKeySequence(QKeyCombination(mods & ShiftCtrlAlt, static_cast<Qt::Key>(key)))
        .toString(QKeySequence::PortableText);
}

QString describeWidget(const QWidget* widget) {
    if (widget == nullptr) {
        return QStringLiteral("none");
    }
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

QString describePoint(QPoint p) {
    return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
}

QString describeButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return QStringLiteral("left");
    case Qt::RightButton:
        return QStringLiteral("right");
    default:
        return QStringLiteral("middle");
    }
}

// Ctrl is looked at before Shift: Ctrl+A and Ctrl+Shift+A both give character 1, Shift+A gives "A"
// and A alone "a". Digits stay the same under any modifier, and keys not handled here, such as
// arrows and function keys, carry no text.
QString textFor(int key, Qt::KeyboardModifiers mods) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        if (mods & Qt::ControlModifier) {
            return QString(QChar(key - Qt::Key_A + 1));
        }
        const QChar letter(key - Qt::Key_A + 'a');
        return QString((mods & Qt::ShiftModifier) ? letter.toUpper() : letter);
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return QString(QChar(key));
    }
    switch (key) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QStringLiteral("\t");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        return {};
    }
}

} // namespace tempolumen::test::monkey
