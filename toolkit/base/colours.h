#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace tempolumen::toolkit {

// A $00BBGGRR colour value as a QColor.
QColor colourFromValue(std::uint32_t value);
std::uint32_t valueFromColour(const QColor& colour);

// "clBlack", "clBtnFace", ... or "$00BBGGRR". Nothing for a name it does not know.
std::optional<QColor> parseColour(const QString& text);

} // namespace tempolumen::toolkit
