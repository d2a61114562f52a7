#pragma once

namespace tempolumen::ui {

// The tempo readout's designed face, "Digital SF", is not to be had here: it stands in the
// seven-segment DSEG7 (fonts-dseg), or a monospaced face without it.
void useReadoutFont();

} // namespace tempolumen::ui
