/*
 * Turns a stored font description into a QFont by way of one process-wide table from designed
 * families to the faces drawn for them. setFontSubstitute fills the table and toQFont reads it at
 * each call, so a substitute has to be set before the fonts that need it are made.
 */
#include "toolkit/base/tfont.h"

#include <QFontDatabase>

#include <map>

namespace tempolumen::toolkit {
namespace {

struct Face {
    QString family;
    int stretch = QFont::Unstretched;
};

std::map<QString, Face>& substitutes() {
    static std::map<QString, Face> table;
    return table;
}

} // namespace

void setFontSubstitute(const QString& designed, const FontSubstitute& substitute) {
    const QStringList installed = QFontDatabase::families();
    for (const FontSubstitute::Candidate& candidate : substitute.candidates) {
        if (installed.contains(candidate.family)) {
            substitutes()[designed] = Face{candidate.family, candidate.stretch};
            return;
        }
    }
    // The fallback is stored without looking for it among the installed families, and unstretched.
    substitutes()[designed] = Face{substitute.fallback};
}

QString substituteFamily(const QString& designed) {
    // An entry wins even when the designed family itself is installed.
    if (const auto it = substitutes().find(designed); it != substitutes().end()) {
        return it->second.family;
    }
    static const QStringList installed = QFontDatabase::families();
    if (installed.contains(designed)) {
        return designed;
    }
    return QStringLiteral("DejaVu Sans");
}

QFont TFont::toQFont() const {
    QFont font(substituteFamily(Name));
    font.setPixelSize(pixelHeight());
    font.setBold(Bold);
    font.setItalic(Italic);
    if (const auto it = substitutes().find(Name); it != substitutes().end()) {
        font.setStretch(it->second.stretch);
    }
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

} // namespace tempolumen::toolkit
