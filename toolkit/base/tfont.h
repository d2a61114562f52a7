#pragma once

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QString>

#include <vector>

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
    // The font to draw with: a designed family with a substitute set for it is drawn in that;
    // any other family that this system lacks, in DejaVu Sans.
    QFont toQFont() const;

    friend bool operator==(const TFont&, const TFont&) = default;
};

// What stands in for a designed family that the program knows this system may lack: the first
// installed candidate, drawn at its stretch (a percentage of its width), else the fallback.
struct FontSubstitute {
    struct Candidate {
        QString family;
        int stretch = QFont::Unstretched;
    };
    std::vector<Candidate> candidates;
    QString fallback;
};
// Chooses among the installed fonts now; the windows built afterwards draw the designed family
// in the choice.
void setFontSubstitute(const QString& designed, const FontSubstitute& substitute);

// The family drawn for a designed family name.
QString substituteFamily(const QString& designed);

} // namespace tempolumen::toolkit

Q_DECLARE_METATYPE(tempolumen::toolkit::TFont)
