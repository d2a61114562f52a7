#pragma once

#include "engine/engine_state.h"
#include "engine/random_source.h"
#include "tests/support/manual_timer_source.h"
#include "tests/support/next_modal_showing.h"
#include "toolkit/forms/tapplication.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tempolumen::ui {
class TForm1;
class TAbouttrelvane;
} // namespace tempolumen::ui

namespace tempolumen::test {

// The program as start-up builds it, in-process: engine state, both windows, a clock the test
// drives, a screen of a chosen size, and error boxes captured instead of shown. The error
// presenters it replaces are put back when it ends.
class ProgramFixture {
public:
    explicit ProgramFixture(int screenWidth = 1024, int screenHeight = 768);
    ~ProgramFixture();
    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    // Creates the main window, then the about dialog, as start-up does.
    void create();
    // Shows the main window as start-up does; the about dialog that comes up first is dismissed
    // with its OK button. Waits until the strip is exposed.
    void showMainWindow();
    // Runs action while arranging for the about dialog to be dismissed (OK) once it is up.
    void withAboutDismissed(const std::function<void()>& action);
    // Runs `whileUp` inside the next modal showing of the about dialog, then dismisses it. A
    // showing that never came fails the test when the fixture ends.
    void onNextAboutShowing(std::function<void()> whileUp);

    ui::TForm1& form() const;
    ui::TAbouttrelvane& about() const;

    engine::EngineState state;
    engine::FixedStartRandom random;
    ManualTimerSource timers;
    // "caption: text" of every error box the program would have shown.
    QStringList errors;

private:
    toolkit::TApplication::ErrorPresenter savedPresenter_;
    toolkit::TApplication::ErrorPresenter savedStartupPresenter_;
    std::vector<std::unique_ptr<NextModalShowing>> showings_;
};

} // namespace tempolumen::test
