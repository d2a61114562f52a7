/*
 * Turns JSON values into typed property values, each reader checking the JSON type before
 * converting. The compound readers build on the simple ones: lists, colours, fonts and pictures
 * pass their texts through the QString reader, and 16-bit numbers pass through the int reader. A
 * mismatch goes to ctx.fail, and the code after such a call relies on it not returning. The font
 * reader also moves the context's position while it works.
 */
#include "toolkit/property_values.h"

#include "toolkit/colours.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace tempolumen::toolkit {

int PropertyValue<int>::read(const QJsonValue& value, LoadContext& ctx) {
    // A value that is not a number becomes NaN here and is turned down by isDouble below. 7.0
    // passes as 7, while 7.5 fails because its floor is 7.
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || std::floor(number) != number ||
        number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        ctx.fail(QStringLiteral("expected a whole number"));
    }
    // The range check must come first: converting a double that does not fit in an int is
    // undefined behaviour.
    return static_cast<int>(number);
}

std::uint16_t PropertyValue<std::uint16_t>::read(const QJsonValue& value, LoadContext& ctx) {
    // Narrowing waits until the range is checked; 65536 cast directly would wrap to 0.
    const int number = PropertyValue<int>::read(value, ctx);
    if (number < 0 || number > 65535) {
        ctx.fail(QStringLiteral("expected a whole number from 0 to 65535"));
    }
    return static_cast<std::uint16_t>(number);
}

bool PropertyValue<bool>::read(const QJsonValue& value, LoadContext& ctx) {
    if (!value.isBool()) {
        ctx.fail(QStringLiteral("expected true or false"));
    }
    return value.toBool();
}

QString PropertyValue<QString>::read(const QJsonValue& value, LoadContext& ctx) {
    if (!value.isString()) {
        ctx.fail(QStringLiteral("expected a text"));
    }
    return value.toString();
}

QStringList PropertyValue<QStringList>::read(const QJsonValue& value, LoadContext& ctx) {
    if (!value.isArray()) {
        ctx.fail(QStringLiteral("expected a list of lines"));
    }
    // An empty array is accepted and gives an empty list; one entry that is not a text fails the
    // whole read.
    QStringList lines;
    for (const QJsonValue line : value.toArray()) {
        lines << PropertyValue<QString>::read(line, ctx);
    }
    return lines;
}

QColor PropertyValue<QColor>::read(const QJsonValue& value, LoadContext& ctx) {
    const QString text = PropertyValue<QString>::read(value, ctx);
    const std::optional<QColor> colour = parseColour(text);
    if (!colour) {
        ctx.fail(QStringLiteral("unknown colour \"%1\"").arg(text));
    }
    return *colour;
}

TFont PropertyValue<TFont>::read(const QJsonValue& value, LoadContext& ctx) {
    if (!value.isObject()) {
        ctx.fail(QStringLiteral("expected a font: Name, Height, Color, Style"));
    }
    // Kept so that each key is appended to the same base and the position can be put back at the
    // end. With an outer position of "Font", an error in the height is reported at "Font.Height".
    const QString outer = ctx.where();
    // Keys absent from the object keep TFont's defaults, such as a Height of -11.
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
            // Names may come in any order or repeat, as they only switch flags on; an empty list
            // leaves the font neither bold nor italic.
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
            // A misspelt key, or one in another letter case, ends here instead of silently leaving
            // a default.
            ctx.fail(QStringLiteral("unknown font property"));
        }
    }
    ctx.setWhere(outer);
    return font;
}

QPixmap PropertyValue<QPixmap>::read(const QJsonValue& value, LoadContext& ctx) {
    const QString path = PropertyValue<QString>::read(value, ctx);
    QPixmap picture(path);
    // QPixmap reports a failed load only by being null, so it is checked here, while the path is
    // at hand for the message.
    if (picture.isNull()) {
        ctx.fail(QStringLiteral("cannot load the picture \"%1\"").arg(path));
    }
    return picture;
}

std::vector<QPixmap> PropertyValue<std::vector<QPixmap>>::read(const QJsonValue& value,
                                                               LoadContext& ctx) {
    std::vector<QPixmap> pictures;
    // A single picture name is read as a list of one; an array keeps its order.
    if (value.isArray()) {
        for (const QJsonValue item : value.toArray()) {
            pictures.push_back(PropertyValue<QPixmap>::read(item, ctx));
        }
    } else {
        pictures.push_back(PropertyValue<QPixmap>::read(value, ctx));
    }
    // Only an empty array gets here with no pictures, since the single form either adds one or
    // fails.
    if (pictures.empty()) {
        ctx.fail(QStringLiteral("expected at least one picture"));
    }
    return pictures;
}

} // namespace tempolumen::toolkit
