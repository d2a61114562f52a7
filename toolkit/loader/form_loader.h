#pragma once

#include <QByteArray>
#include <QString>

namespace tempolumen::toolkit {

class LoadTarget;

// Builds a window from its stored description: a JSON document with the window's class, name,
// properties and event bindings, and its components in creation order, each with its kind,
// properties, event bindings and the components it holds. Everything is bound by name through
// the meta-object system: a kind is a component class, a property a Q_PROPERTY of it, an event
// a signal of it, a handler a Q_INVOKABLE method of the window class, a component
// field a TEMPOLUMEN_COMPONENT of it. Anything the loader does not know (kind, property, value,
// handler, field) is an error that names it: DescriptionError.
void loadFormDescription(LoadTarget& form);
void loadFormDescription(LoadTarget& form, const QByteArray& json, const QString& sourceName);

} // namespace tempolumen::toolkit
