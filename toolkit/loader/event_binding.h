#pragma once

#include "toolkit/loader/load_context.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace tempolumen::toolkit {

// Whether a property of this type is an event: TNotifyEvent, TCloseEvent or TKeyPressEvent.
bool isEventType(QMetaType type);
// The window class's handler of that name (a Q_INVOKABLE method or slot of the class itself),
// bound to the window, as a value of the event's type. A handler whose parameters do not fit the
// event, or none of that name, is a loud error through the context.
QVariant bindHandler(const QString& name, QMetaType eventType, LoadContext& ctx);

} // namespace tempolumen::toolkit
