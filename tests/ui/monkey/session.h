#pragma once

#include "tests/ui/monkey/dice.h"
#include "tests/ui/monkey/input_family.h"
#include "tests/ui/monkey/invariants.h"
#include "tests/ui/monkey/model.h"
#include "tests/ui/monkey/mouse_sender.h"
#include "tests/ui/monkey/run_log.h"
#include "tests/ui/monkey/trace.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <vector>

class QWindow;

namespace tempolumen::toolkit {
class TMenuItem;
}
namespace tempolumen::ui {
class TForm1;
class TAbouttrelvane;
} // namespace tempolumen::ui
namespace tempolumen::test {
class ProgramFixture;
}

namespace tempolumen::test::monkey {

// One run as every family of inputs sees it: the program, the dice, the model and its checks,
// the pointer, the record of the inputs, and what the families tell one another (the dialog's
// showings, whether the run is quitting, what the input chose from the menu).
class Session : public QObject {
public:
    Session(ProgramFixture& program, quint64 seed);

    // One input: counted, remembered for the replay report.
    void note(const QString& what);
    void fail(const QString& what) { log.fail(what); }
    bool expect(bool condition, const QString& what);
    // Throws one of the choices, by weight, under its kind.
    void give(const std::vector<Weighted>& choices);

    // The driven clock moves on; the model goes with it.
    void advance(int ms);
    // A clock input: mostly short steps, now and then most of a beat or more.
    void advanceInput();
    // The driver's input chooses this item from the menu: the model follows, and the menu must
    // run just this one.
    void chooseFromMenu(toolkit::TMenuItem* item);
    // Where the keyboard goes: the dialog while it is up, otherwise the strip, unless the strip
    // is minimised (then the keys go to some other program).
    QWindow* keyboardWindow() const;
    // While a window's own Move runs (the system menu's, its caption bar holding the mouse), the
    // arrows, Return, Enter and Escape without Shift, Ctrl or Alt are the move's: that window's
    // controls and shortcuts never see them.
    static bool ownMoveTakes(const QWidget& window, int code, Qt::KeyboardModifiers mods);
    // A point somewhere on the strip: a lamp, a panel, the arrows, the caption bar past its box.
    QPoint randomStripPoint();
    // The checks after an input, and the run's digest.
    void afterInput();

    ProgramFixture& program;
    ui::TForm1& form;
    ui::TAbouttrelvane& about;
    Dice dice;
    RunLog log;
    const bool tracing = qEnvironmentVariableIntValue("TEMPOLUMEN_MONKEY_TRACE") != 0;
    Trace trace;
    Model model;
    Invariants invariants;
    MouseSender mouse;

    const char* kind = "other"; // of the input now given, for the tally
    int showings = 0;           // of the about dialog
    int menuOpenings = 0;
    int openMenuChoices = 0;
    bool quitting = false; // the last input: quitting is allowed now
    int drivenLevel = 0;   // of the nested event loop being answered, 0 for none
    // Inside a showing of the about dialog: whether the inputs so far dismiss it.
    bool dismissalExpected = false;
    // A hash of the state after every input: one seed, one digest.
    quint64 digest = 0xcbf29ce484222325ULL;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The items the driver's input chose from the menu, and those the menu ran.
    std::vector<toolkit::TMenuItem*> chosenFromMenu_;
    std::vector<toolkit::TMenuItem*> ranByMenu_;
};

} // namespace tempolumen::test::monkey
