#pragma once

#include "engine/random_source.h"
#include "toolkit/components/tspinbutton.h"

#include <QPoint>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>

namespace tempolumen::toolkit {
class TMenuItem;
}
namespace tempolumen::ui {
class TForm1;
}

namespace tempolumen::test::monkey {

using Half = toolkit::TSpinButton::Half;

// What the program, as documented, does with a key that reaches the strip with the arrow
// buttons focused and the menu closed.
struct KeyEffect {
    int tempo = 0;                      // steps up (+) or down (-)
    toolkit::TMenuItem* item = nullptr; // the menu item whose shortcut it is
    bool close = false;                 // Alt+F4
    bool systemMenu = false;            // Alt+Space
};

// Holding the left button on an arrow: the model of the auto-repeat, a timer of its own on the
// driven clock.
struct Hold {
    bool active = false;
    Half half = Half::None;
    bool over = false;
    bool first = true;
    qint64 due = 0;
    std::uint64_t armed = 0; // when it was armed, in the order of all timers armed
    bool lost = false;       // the arrow lost the mouse (a menu, the dialog, the window went away)
};

enum class Colour { Red, Green, Yellow, Blue, Random };

// What the program, as documented, should have made of the inputs so far, from its start state
// on: the tempo and the beat timer's phase, the lamp sequencer (count, colour, the seven lamps,
// its own random source), the menu's marks, the strip's window state and the about dialog's
// showings. It never reads the program's state; the window only lends it the menu's items, to
// name them, and the arrows' size.
class Model {
public:
    using Lamps = std::array<std::uint32_t, 7>;

    // The program as start-up leaves it, its beat timer armed at `now` on the driven clock.
    Model(const ui::TForm1& form, qint64 now);

    // The tempo stepped up (+) or down (-), within its bounds, at the current time.
    void tempo(int steps);
    // The driven clock moved on to `target`: the beats and the held arrow's repeats that fall due
    // meanwhile, in the order the clock fires them.
    void advanceTo(qint64 target);
    // A press the arrows take: the auto-repeat starts.
    void press(Half half);
    KeyEffect effectOf(int code, Qt::KeyboardModifiers mods) const;
    // A menu command runs. The about dialog comes up when the command shows it; what the command
    // does after the showing waits for dismissed().
    void choose(toolkit::TMenuItem* item);
    // The strip hidden and shown anew: the about dialog first.
    void showAnew();
    // The window system restores the minimised strip.
    void restore();
    // Closing the strip: the about dialog once more, then the program ends.
    void close();
    // The about dialog's modal showing ends.
    void dismissed();
    // The half of the arrows that a press at a point in their own coordinates takes.
    Half halfAt(QPoint local) const;
    // Whether a point in the arrows' coordinates is over the given half.
    bool over(Half half, QPoint local) const;

    static std::uint16_t intervalFor(int bpm);
    static std::int16_t indexOf(Colour colour);

    qint64 now = 0;
    int bpm = 120;
    std::uint16_t interval = 500;
    qint64 beatDue = 0;
    std::uint64_t beatArmed = 0;
    std::int32_t beatCount = 1;
    std::int16_t colourIndex = 1;
    Lamps lamps{};
    Hold hold;
    Colour colour = Colour::Red;
    bool cool = false;
    bool back = false;
    bool onTopMark = false; // the mark of Stay On Top
    bool onTopStyle = false;
    bool stripShown = true;
    bool minimised = false;
    bool dialogUp = false;
    bool ended = false;
    // The steps asked for at a bound, which change nothing: a run that never asks for one has not
    // tried the bound.
    int stepsBelowLowest = 0;
    int stepsAboveHighest = 0;

private:
    enum class After { Nothing, StayOnTop, ShownAnew, Quit };
    void showDialog(After after);
    void beat();
    void arrowRepeat();

    const ui::TForm1& form_;
    engine::FixedStartRandom random_;
    std::uint64_t armings_ = 0;
    After after_ = After::Nothing;
};

} // namespace tempolumen::test::monkey
