/*
 * Converts between QColor and colour values with red in the lowest byte, and reads colours from
 * text. parseColour tries the "$" form first, then the fixed names, then the names that depend on
 * the palette; names must match in case.
 */
#include "toolkit/base/colours.h"

#include <QApplication>
#include <QPalette>

#include <array>
#include <utility>

namespace tempolumen::toolkit {

QColor colourFromValue(std::uint32_t value) {
    // 0x000080FF gives red 255, green 128 and blue 0. The top byte is ignored.
    return QColor(static_cast<int>(value & 0xFFU), static_cast<int>((value >> 8U) & 0xFFU),
                  static_cast<int>((value >> 16U) & 0xFFU));
}

std::uint32_t valueFromColour(const QColor& colour) {
    // Alpha is not stored, so the top byte of the result is zero.
    return static_cast<std::uint32_t>(colour.red()) |
           (static_cast<std::uint32_t>(colour.green()) << 8U) |
           (static_cast<std::uint32_t>(colour.blue()) << 16U);
}

std::optional<QColor> parseColour(const QString& text) {
    if (text.startsWith('$')) {
        bool ok = false;
        const uint value = text.mid(1).toUInt(&ok, 16);
        // Nine characters are the "$" and eight digits, so the shorter "$0000FF" is refused.
        if (!ok || text.size() != 9) {
            return std::nullopt;
        }
        return colourFromValue(value);
    }
    // Values are in the order blue, green, red: clRed is 0x0000FF and clBlue 0xFF0000.
    static const std::array<std::pair<const char*, std::uint32_t>, 16> fixed = {{
        {"clBlack", 0x000000},
        {"clMaroon", 0x000080},
        {"clGreen", 0x008000},
        {"clOlive", 0x008080},
        {"clNavy", 0x800000},
        {"clPurple", 0x800080},
        {"clTeal", 0x808000},
        {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},
        {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},
    }};
    for (const auto& [name, value] : fixed) {
        if (text == QLatin1String(name)) {
            return colourFromValue(value);
        }
    }
    // System colours follow the desktop's palette.
    const QPalette palette = QApplication::palette();
    if (text == QLatin1String("clWindowText")) {
        return palette.color(QPalette::WindowText);
    }
    if (text == QLatin1String("clBtnFace")) {
        return palette.color(QPalette::Button);
    }
    if (text == QLatin1String("clWindow")) {
        return palette.color(QPalette::Base);
    }
    return std::nullopt;
}

} // namespace tempolumen::toolkit
