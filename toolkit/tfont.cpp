#include "toolkit/tfont.h"

#include <QFontDatabase>

namespace tempolumen::toolkit {
namespace {

const QString DigitalDesigned = QStringLiteral("Digital SF");

// The segment faces run wider than the face the readout was drawn for: at their full width four
// digits overflow its box. Narrowed to this share of their width they fit at every scale, and
// the segments keep their look.
constexpr int SegmentFaceStretch = 80;

struct Face {
    QString family;
    int stretch = QFont::Unstretched;
};

Face digitalFace() {
    static const Face face = [] {
        // The readout's segment font comes from fonts-dseg; without it, a monospaced face, which
        // is narrow enough as it is.
        const QStringList families = QFontDatabase::families();
        for (const char* candidate : {"DSEG7 Classic", "DSEG7 Modern"}) {
            if (families.contains(QLatin1String(candidate))) {
                return Face{QString::fromLatin1(candidate), SegmentFaceStretch};
            }
        }
        return Face{QStringLiteral("DejaVu Sans Mono")};
    }();
    return face;
}

} // namespace

QString substituteFamily(const QString& designed) {
    if (designed == DigitalDesigned) {
        return digitalFace().family;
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
    if (Name == DigitalDesigned) {
        font.setStretch(digitalFace().stretch);
    }
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

} // namespace tempolumen::toolkit
