#pragma once

#include <QString>

namespace tempolumen::ui {

// What the menu's marks say, in the words a screen reader speaks: the colour, the pattern, its
// direction and whether the strip stays on top ("Colour red, chase, forwards, not on top").
struct OptionMarks {
    enum class Colour { Red, Green, Yellow, Blue, Random };
    Colour colour = Colour::Red;
    bool coolEffect = false;
    bool backwards = false;
    bool stayOnTop = false;
};

QString optionsDescription(const OptionMarks& marks);

} // namespace tempolumen::ui
