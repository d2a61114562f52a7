/*
 * Maps each supported C++ type to its reader through specialisations of PropertyValue, so callers
 * choose the conversion by type. The primary template is only declared, which makes reading an
 * unsupported type a compile error. Enumerations go through readEnum instead, with a table of
 * names supplied by the caller.
 */
#pragma once

#include "toolkit/load_context.h"
#include "toolkit/tfont.h"

#include <QColor>
#include <QJsonValue>
#include <QPixmap>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tempolumen::toolkit {

// Reads a stored property value as type T; every mismatch is a loud error through the context.
template <class T> struct PropertyValue;

template <> struct PropertyValue<int> {
    static int read(const QJsonValue& value, LoadContext& ctx);
};
template <> struct PropertyValue<std::uint16_t> {
    static std::uint16_t read(const QJsonValue& value, LoadContext& ctx);
};
template <> struct PropertyValue<bool> {
    static bool read(const QJsonValue& value, LoadContext& ctx);
};
template <> struct PropertyValue<QString> {
    static QString read(const QJsonValue& value, LoadContext& ctx);
};
template <> struct PropertyValue<QStringList> {
    static QStringList read(const QJsonValue& value, LoadContext& ctx);
};
template <> struct PropertyValue<QColor> {
    static QColor read(const QJsonValue& value, LoadContext& ctx);
};
template <> struct PropertyValue<TFont> {
    static TFont read(const QJsonValue& value, LoadContext& ctx);
};
template <> struct PropertyValue<QPixmap> {
    static QPixmap read(const QJsonValue& value, LoadContext& ctx);
};
// Accepts either one picture name or an array of them, and never returns an empty vector.
template <> struct PropertyValue<std::vector<QPixmap>> {
    static std::vector<QPixmap> read(const QJsonValue& value, LoadContext& ctx);
};

// An enumerated value stored by its name.
template <class E>
E readEnum(const QJsonValue& value, LoadContext& ctx,
           std::initializer_list<std::pair<const char*, E>> names) {
    // The match is exact, including letter case, and the first entry wins if a name is listed
    // twice.
    const QString text = PropertyValue<QString>::read(value, ctx);
    for (const auto& [name, e] : names) {
        if (text == QLatin1String(name)) {
            return e;
        }
    }
    // No return follows, so this function depends on fail never returning.
    ctx.fail(QStringLiteral("unknown value \"%1\"").arg(text));
}

} // namespace tempolumen::toolkit
