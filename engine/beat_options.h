#pragma once

namespace tempolumen::engine {

// The three option flags, read afresh on every beat from the menu's check marks.
struct BeatOptions {
    bool RandomColour = false;
    bool CoolEffect = false;
    bool Backwards = false;
};

} // namespace tempolumen::engine
