/*
 * Turns JSON values from a window description into typed QVariants. readValue chooses a reader by
 * the property's type: toolkit enumerations and sets go through readEnum, other types through a
 * table of PropertyValue readers, which call one another for nested parts. checkValue runs the
 * same readers from a type name and drops the result. A value of the wrong form goes to
 * LoadContext::fail, which throws, so a reader that returns has read its value completely.
 */
#include "toolkit/loader/property_values.h"

#include "toolkit/base/colours.h"
#include "toolkit/base/enums.h"
#include "toolkit/base/tfont.h"
#include "toolkit/components/glyph.h"

#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QPixmap>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tempolumen::toolkit {
namespace {

// Reads a stored property value as type T.
template <class T> struct PropertyValue {
    // Has no general definition, only the specialisations below, so using a type without one fails
    // at link time.
    static T read(const QJsonValue& value, LoadContext& ctx);
};

template <> int PropertyValue<int>::read(const QJsonValue& value, LoadContext& ctx) {
    const double number = value.toDouble(std::nan(""));
    // JSON has only one kind of number: 3.0 passes as 3, while 2.5 differs from its floor and
    // fails. The range test must come before the cast, which is undefined for a double that does
    // not fit in an int.
    if (!value.isDouble() || std::floor(number) != number ||
        number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        ctx.fail(QStringLiteral("expected a whole number"));
    }
    return static_cast<int>(number);
}

template <>
std::uint16_t PropertyValue<std::uint16_t>::read(const QJsonValue& value, LoadContext& ctx) {
    const int number = PropertyValue<int>::read(value, ctx);
    // Reading as int first keeps -1 and 65536 intact, so they are refused here instead of wrapping
    // to 65535 and 0.
    if (number < 0 || number > 65535) {
        ctx.fail(QStringLiteral("expected a whole number from 0 to 65535"));
    }
    return static_cast<std::uint16_t>(number);
}

template <> bool PropertyValue<bool>::read(const QJsonValue& value, LoadContext& ctx) {
    if (!value.isBool()) {
        ctx.fail(QStringLiteral("expected true or false"));
    }
    return value.toBool();
}

template <> QString PropertyValue<QString>::read(const QJsonValue& value, LoadContext& ctx) {
    if (!value.isString()) {
        ctx.fail(QStringLiteral("expected a text"));
    }
    return value.toString();
}

template <>
QStringList PropertyValue<QStringList>::read(const QJsonValue& value, LoadContext& ctx) {
    if (!value.isArray()) {
        ctx.fail(QStringLiteral("expected a list of lines"));
    }
    QStringList lines;
    for (const QJsonValue line : value.toArray()) {
        lines << PropertyValue<QString>::read(line, ctx);
    }
    return lines;
}

template <> QColor PropertyValue<QColor>::read(const QJsonValue& value, LoadContext& ctx) {
    const QString text = PropertyValue<QString>::read(value, ctx);
    const std::optional<QColor> colour = parseColour(text);
    if (!colour) {
        ctx.fail(QStringLiteral("unknown colour \"%1\"").arg(text));
    }
    return *colour;
}

template <> TFont PropertyValue<TFont>::read(const QJsonValue& value, LoadContext& ctx) {
    if (!value.isObject()) {
        ctx.fail(QStringLiteral("expected a font: Name, Height, Color, Style"));
    }
    // The path grows while the members are read, from "Label1.Font" to "Label1.Font.Height", so
    // that an error names the member. It is put back at the end because the caller still reports
    // failures to set the font as a whole.
    const QString outer = ctx.where();
    // Members that the description leaves out keep the values of a default TFont.
    TFont font;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        ctx.setWhere(outer + '.' + it.key());
        if (it.key() == QLatin1String("Name")) {
            font.Name = PropertyValue<QString>::read(it.value(), ctx);
        } else if (it.key() == QLatin1String("Height")) {
            font.Height = PropertyValue<int>::read(it.value(), ctx);
        } else if (it.key() == QLatin1String("Color")) {
            font.Color = PropertyValue<QColor>::read(it.value(), ctx);
        } else if (it.key() == QLatin1String("Style")) {
            if (!it.value().isArray()) {
                ctx.fail(QStringLiteral("expected a list of styles"));
            }
            for (const QJsonValue style : it.value().toArray()) {
                const QString name = PropertyValue<QString>::read(style, ctx);
                if (name == QLatin1String("fsBold")) {
                    font.Bold = true;
                } else if (name == QLatin1String("fsItalic")) {
                    font.Italic = true;
                } else {
                    ctx.fail(QStringLiteral("unknown font style \"%1\"").arg(name));
                }
            }
        } else {
            ctx.fail(QStringLiteral("unknown font property"));
        }
    }
    ctx.setWhere(outer);
    return font;
}

template <> QPixmap PropertyValue<QPixmap>::read(const QJsonValue& value, LoadContext& ctx) {
    const QString path = PropertyValue<QString>::read(value, ctx);
    const QPixmap picture = loadPicture(path);
    // A null pixmap stands for a failed load; letting it through would leave the component blank
    // without an error.
    if (picture.isNull()) {
        ctx.fail(QStringLiteral("cannot load the picture \"%1\"").arg(path));
    }
    return picture;
}

template <> QIcon PropertyValue<QIcon>::read(const QJsonValue& value, LoadContext& ctx) {
    if (!value.isArray() || value.toArray().isEmpty()) {
        ctx.fail(QStringLiteral("expected a list of pictures"));
    }
    // Of several pictures of one size the first is the icon's; Qt would show the last.
    QIcon icon;
    // Sizes already added. Pictures of 16x16, 32x32 and 16x16 give an icon with the first two; the
    // third is still loaded, so a bad path is reported even for a picture that is not used.
    QList<QSize> sizes;
    for (const QJsonValue item : value.toArray()) {
        const QPixmap picture = PropertyValue<QPixmap>::read(item, ctx);
        if (!sizes.contains(picture.size())) {
            sizes.append(picture.size());
            icon.addPixmap(picture);
        }
    }
    return icon;
}

// The toolkit's enumeration or set that a type or type name stands for, if it is one.
std::optional<QMetaEnum> toolkitEnum(QByteArray name) {
    // Strips the 7 characters of "QFlags<" and the closing bracket, 8 in all: "QFlags<a::B>" gives
    // "a::B", and the cut after the last colon leaves "B".
    if (name.startsWith("QFlags<") && name.endsWith('>')) {
        name = name.mid(7, name.size() - 8);
    }
    name = name.mid(name.lastIndexOf(':') + 1);
    const QMetaObject& scope = staticMetaObject;
    for (int i = scope.enumeratorOffset(); i < scope.enumeratorCount(); ++i) {
        const QMetaEnum e = scope.enumerator(i);
        // For a set, name() is the set's own name and enumName() that of its enumeration. Both are
        // needed: a QFlags type name carries the enumeration's name, while a list of ignored
        // properties may use the set's.
        if (name == e.name() || name == e.enumName()) {
            return e;
        }
    }
    return std::nullopt;
}

// An enumeration is stored as one name, a set as a list of names. Both come back as an int, which
// readValue wraps in the property's real type.
int readEnum(const QMetaEnum& e, const QJsonValue& value, LoadContext& ctx) {
    if (!e.isFlag()) {
        const QString text = PropertyValue<QString>::read(value, ctx);
        bool ok = false;
        // keyToValue returns -1 for an unknown name, which could also be a real value, so only the
        // flag tells them apart.
        const int v = e.keyToValue(text.toUtf8().constData(), &ok);
        if (!ok) {
            ctx.fail(QStringLiteral("unknown value \"%1\"").arg(text));
        }
        return v;
    }
    if (!value.isArray()) {
        ctx.fail(QStringLiteral("expected a list of %1 names").arg(QLatin1String(e.enumName())));
    }
    int set = 0;
    for (const QJsonValue item : value.toArray()) {
        const QString text = PropertyValue<QString>::read(item, ctx);
        bool ok = false;
        const int v = e.keyToValue(text.toUtf8().constData(), &ok);
        if (!ok) {
            ctx.fail(QStringLiteral("unknown value \"%1\"").arg(text));
        }
        // Names with the values 1 and 4 give 5. A repeated name changes nothing, and an empty list
        // gives the empty set, 0.
        set |= v;
    }
    return set;
}

// Gives the typed readers one common signature, so that the table in readValue can hold them as
// plain function pointers.
template <class T> QVariant as(const QJsonValue& value, LoadContext& ctx) {
    return QVariant::fromValue(PropertyValue<T>::read(value, ctx));
}

} // namespace

QVariant readValue(QMetaType type, const QJsonValue& value, LoadContext& ctx) {
    if (const std::optional<QMetaEnum> e = toolkitEnum(type.name())) {
        // The QVariant below copies as many bytes as the type has from the address of an int, so
        // the enumeration or set must be the size of an int. The assertion checks one of each.
        static_assert(sizeof(TShapeType) == sizeof(int) && sizeof(TBorderIcons) == sizeof(int));
        const int v = readEnum(*e, value, ctx);
        return QVariant(type, &v);
    }
    using Reader = QVariant (*)(const QJsonValue&, LoadContext&);
    // Built on the first call and shared by later ones. A new property type needs a PropertyValue
    // specialisation and an entry here. TFont's id is assigned at run time, so it is asked for
    // instead of written as a constant.
    static const std::map<int, Reader> readers = {
        {QMetaType::Int, &as<int>},
        {QMetaType::UShort, &as<std::uint16_t>},
        {QMetaType::Bool, &as<bool>},
        {QMetaType::QString, &as<QString>},
        {QMetaType::QStringList, &as<QStringList>},
        {QMetaType::QColor, &as<QColor>},
        {QMetaType::QPixmap, &as<QPixmap>},
        {QMetaType::QIcon, &as<QIcon>},
        {QMetaType::fromType<TFont>().id(), &as<TFont>},
    };
    const auto reader = readers.find(type.id());
    if (reader == readers.end()) {
        ctx.fail(QStringLiteral("a %1 has no stored form").arg(QLatin1String(type.name())));
    }
    return reader->second(value, ctx);
}

void checkValue(const QByteArray& typeName, const QJsonValue& value, LoadContext& ctx) {
    // Enumerations come first because toolkitEnum finds them by their short name alone, without
    // needing the name to be registered with QMetaType.
    if (const std::optional<QMetaEnum> e = toolkitEnum(typeName)) {
        readEnum(*e, value, ctx);
        return;
    }
    const QMetaType type = QMetaType::fromName(typeName);
    if (!type.isValid()) {
        ctx.fail(QStringLiteral("ignored as an unknown type \"%1\"").arg(QLatin1String(typeName)));
    }
    // Called only for its errors; the value itself is not kept.
    readValue(type, value, ctx);
}

// Gives other files the strict text reader: a number or null is an error here, not empty text.
QString readText(const QJsonValue& value, LoadContext& ctx) {
    return PropertyValue<QString>::read(value, ctx);
}

} // namespace tempolumen::toolkit
