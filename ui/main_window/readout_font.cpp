#include "ui/main_window/readout_font.h"

#include "toolkit/base/tfont.h"

namespace tempolumen::ui {
namespace {

// The segment faces run wider than the face the readout was drawn for: at their full width four
// digits overflow its box. Narrowed to this share of their width they fit at every scale, and
// the segments keep their look. The monospaced face is narrow enough as it is.
constexpr int SegmentFaceStretch = 80;

} // namespace

void useReadoutFont() {
    toolkit::setFontSubstitute(QStringLiteral("Digital SF"),
                               {{{QStringLiteral("DSEG7 Classic"), SegmentFaceStretch},
                                 {QStringLiteral("DSEG7 Modern"), SegmentFaceStretch}},
                                QStringLiteral("DejaVu Sans Mono")});
}

} // namespace tempolumen::ui
