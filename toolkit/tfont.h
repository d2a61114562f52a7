#pragma once

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QString>

namespace tempolumen::toolkit {

// A component's font as a window description stores it: a family name, a character height in
// pixels (stored negative, as the height without internal leading), a colour and a weight.
struct TFont {
    QString Name = QStringLiteral("MS Sans Serif");
    int Height = -11;
    QColor Color = Qt::black;
    bool Bold = false;
    bool Italic = false;

    int pixelHeight() const { return Height < 0 ? -Height : Height; }
    // The font to draw with: designed families that this system lacks are replaced by ones the
    // distribution ships (the digital readout by a seven-segment face, the rest by DejaVu).
    QFont toQFont() const;

    friend bool operator==(const TFont&, const TFont&) = default;
};

// The family drawn for a designed family name.
QString substituteFamily(const QString& designed);

} // namespace tempolumen::toolkit

Q_DECLARE_METATYPE(tempolumen::toolkit::TFont)
