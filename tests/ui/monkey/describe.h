#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

// How the monkey writes its inputs down, and the text a key carries.
namespace tempolumen::test::monkey {

inline constexpr Qt::KeyboardModifiers ShiftCtrlAlt =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

QString describeKey(int key, Qt::KeyboardModifiers mods);
QString describeWidget(const QWidget* widget);
QString describePoint(QPoint p);
QString describeButton(Qt::MouseButton button);
// The text an X server attaches to a key press: Ctrl turns a letter into its control code.
QString textFor(int key, Qt::KeyboardModifiers mods);

} // namespace tempolumen::test::monkey
