#pragma once

#include "toolkit/loader/load_context.h"

#include <QMetaMethod>
#include <QObject>
#include <QString>

namespace tempolumen::toolkit {

// Connects the event (a signal of the component) to the window class's handler of that name (a
// Q_INVOKABLE method or slot of the class itself) whose parameters are the event's, as Qt's
// connectSlotsByName does: checked by QMetaObject::checkConnectArgs, connected directly through
// a HandlerCall. A handler that does not fit the event, or none of that name, is a loud error
// through the context.
void bindHandler(QObject& component, const QMetaMethod& event, const QString& name,
                 LoadContext& ctx);

} // namespace tempolumen::toolkit
