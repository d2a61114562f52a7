#pragma once

#include "toolkit/form_class.h"

#include <QByteArray>
#include <QString>

namespace tempolumen::toolkit {

class TForm;

// Builds a window from its stored description: a JSON document with the window's class, name,
// properties and event bindings, and its components in creation order, each with its kind,
// properties, event bindings and the components it holds. Components are created by kind,
// their fields filled, their handlers bound by name through the window class's registry.
// Anything the loader does not know (kind, property, value, handler, field) is an error that
// names it: DescriptionError.
void loadFormDescription(TForm& form, const FormClassInfo& info);
void loadFormDescription(TForm& form, const FormClassInfo& info, const QByteArray& json,
                         const QString& sourceName);

} // namespace tempolumen::toolkit
