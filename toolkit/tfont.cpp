#include "toolkit/tfont.h"

#include <QFontDatabase>

namespace tempolumen::toolkit {

QString substituteFamily(const QString& designed) {
    static const QString digital = [] {
        // The readout's segment font comes from fonts-dseg; without it, a monospaced face.
        const QStringList families = QFontDatabase::families();
        for (const char* candidate : {"DSEG7 Classic", "DSEG7 Modern"}) {
            if (families.contains(QLatin1String(candidate))) {
                return QString::fromLatin1(candidate);
            }
        }
        return QStringLiteral("DejaVu Sans Mono");
    }();
    if (designed == QLatin1String("Digital SF")) {
        return digital;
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
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

} // namespace tempolumen::toolkit
