#pragma once

#include "toolkit/loader/load_context.h"

#include <QByteArray>
#include <QJsonValue>
#include <QMetaType>
#include <QVariant>

namespace tempolumen::toolkit {

// Reads a stored value as a value of the given type, by the type's stored form: numbers, truth
// values, texts, lists of lines, colour names, font records, picture names, icons (a list of
// picture names), the names of the toolkit's enumerations (enums.h) and lists of the names of
// its sets. Every mismatch, and a type with no stored form, is a loud error through the context.
QVariant readValue(QMetaType type, const QJsonValue& value, LoadContext& ctx);
// The same for a type named in an "Ignored" class info: "int", "bool", an enumeration's name.
void checkValue(const QByteArray& typeName, const QJsonValue& value, LoadContext& ctx);
// A text, such as the name of a component or a handler.
QString readText(const QJsonValue& value, LoadContext& ctx);

} // namespace tempolumen::toolkit
