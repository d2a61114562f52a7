#pragma once

#include "toolkit/components/tspinbutton.h"

#include <QPoint>
#include <QtGlobal>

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

// Holding the left button on an arrow: the model of the auto-repeat.
struct Hold {
    bool active = false;
    Half half = Half::None;
    bool over = false;
    bool first = true;
    qint64 due = 0;
    bool lost = false; // the arrow lost the mouse (a menu, the dialog, the window went away)
};

enum class Colour { Red, Green, Yellow, Blue, Random };

// What the program, as documented, should have made of the inputs so far: the tempo, the marks
// of the menu, and the auto-repeat of a held arrow.
class Model {
public:
    explicit Model(const ui::TForm1& form, int bpm);

    // The tempo stepped up (+) or down (-), within its bounds.
    void tempo(int steps);
    // The auto-repeat's steps up to `target` on the clock, for a hold whose loss is noted.
    void holdUntil(qint64 target);
    // The marks taken from the menu, when the model could not follow them.
    void resyncMarks();
    KeyEffect effectOf(int code, Qt::KeyboardModifiers mods) const;
    // Updates the marks for a chosen item; true when it must show the about dialog.
    bool choose(toolkit::TMenuItem* item);
    // The half of the arrows that a press at a point in their own coordinates takes.
    Half halfAt(QPoint local) const;
    // Whether a point in the arrows' coordinates is over the given half.
    bool over(Half half, QPoint local) const;

    int bpm = 120;
    Hold hold;
    Colour colour = Colour::Red;
    bool cool = false;
    bool back = false;
    bool onTop = false;
    bool marksKnown = true;

private:
    const ui::TForm1& form_;
};

} // namespace tempolumen::test::monkey
