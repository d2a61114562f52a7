#include "tests/ui/monkey/invariants.h"

#include "engine/lamp_assignment.h"
#include "engine/lamp_colour.h"
#include "engine/lamp_pattern.h"
#include "engine/tempo_control.h"
#include "tests/support/program_fixture.h"
#include "tests/ui/monkey/describe.h"
#include "tests/ui/monkey/model.h"
#include "tests/ui/monkey/warnings.h"
#include "toolkit/base/colours.h"
#include "toolkit/components/timage.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/components/ttimer.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QAction>
#include <QApplication>

#include <algorithm>

namespace tempolumen::test::monkey {

using toolkit::TMenuItem;

Invariants::Invariants(ProgramFixture& program, Model& model, Fail fail)
    : program_(program), form_(program.form()), about_(program.about()), model_(model),
      fail_(std::move(fail)) {
    lastBeatCount_ = program_.state.BeatCount;
    lastLamps_ = lamps();
    lastCool_ = form_.Cool->Checked();
    lastBack_ = form_.Back1->Checked();
}

bool Invariants::expect(bool condition, const QString& what) {
    if (!condition) {
        fail_(what);
    }
    return condition;
}

void Invariants::checkTempo(const QString& when) {
    expect(program_.state.Bpm == model_.bpm,
           QStringLiteral("the tempo is %1, the model says %2 (%3)")
               .arg(program_.state.Bpm)
               .arg(model_.bpm)
               .arg(when));
    model_.bpm = program_.state.Bpm; // one report is enough
}

void Invariants::checkDialogUp(const QString& when) {
    expect(about_.isVisible(),
           QStringLiteral("the modal dialog is not on the screen (%1)").arg(when));
    expect(!form_.isVisible() || !form_.isEnabled(),
           QStringLiteral("the strip takes input while the dialog is up (%1)").arg(when));
    expect(!form_.PopupMenu1->isOpen(),
           QStringLiteral("the menu is open over the modal dialog (%1)").arg(when));
}

void Invariants::afterInput(bool inside, Qt::MouseButtons held, bool quitting) {
    const engine::EngineState& state = program_.state;
    const bool dialogUp = about_.inModalShowing();
    auto mark = [](TMenuItem* item) { return item->Checked(); };

    // Tempo, timer, readout.
    expect(state.Bpm % 20 == 0 && state.Bpm >= 20 && state.Bpm <= 3000,
           QStringLiteral("the tempo is %1").arg(state.Bpm));
    expect(form_.Timer1->Interval() == engine::BeatInterval(state.Bpm),
           QStringLiteral("the beat timer runs at %1 ms for %2 a minute")
               .arg(form_.Timer1->Interval())
               .arg(state.Bpm));
    expect(form_.Timer1->running(), QStringLiteral("the beat timer stopped"));
    expect(
        form_.Panel2->Caption() == QString::number(state.Bpm),
        QStringLiteral("the readout shows %1 for %2").arg(form_.Panel2->Caption()).arg(state.Bpm));
    checkTempo(QStringLiteral("after the input"));

    // The marks.
    const int colourMarks = mark(form_.Red1) + mark(form_.Green1) + mark(form_.Yellow1) +
                            mark(form_.Blue1) + mark(form_.Ran);
    expect(colourMarks == 1, QStringLiteral("%1 colour items are checked").arg(colourMarks));
    expect(state.ColourIndex >= 1 && state.ColourIndex <= 4,
           QStringLiteral("ColourIndex is %1").arg(state.ColourIndex));
    if (!form_.Ran->Checked()) {
        const int shown = form_.Red1->Checked()      ? 1
                          : form_.Green1->Checked()  ? 2
                          : form_.Yellow1->Checked() ? 3
                                                     : 4;
        expect(state.ColourIndex == shown,
               QStringLiteral("ColourIndex is %1 with colour item %2 checked")
                   .arg(state.ColourIndex)
                   .arg(shown));
    }
    for (TMenuItem* item : form_.PopupMenu1->items()) {
        if (!item->isSeparator()) {
            expect(item->action()->isChecked() == item->Checked(),
                   QStringLiteral("the menu shows %1's mark otherwise").arg(item->objectName()));
        }
    }
    // Inside a modal showing the command that brought the dialog up has not finished yet.
    if (model_.marksKnown && !inside) {
        const Colour shownColour = form_.Red1->Checked()      ? Colour::Red
                                   : form_.Green1->Checked()  ? Colour::Green
                                   : form_.Yellow1->Checked() ? Colour::Yellow
                                   : form_.Blue1->Checked()   ? Colour::Blue
                                                              : Colour::Random;
        expect(shownColour == model_.colour,
               QStringLiteral("colour item %1 is checked, %2 was chosen")
                   .arg(static_cast<int>(shownColour))
                   .arg(static_cast<int>(model_.colour)));
        expect(form_.Cool->Checked() == model_.cool,
               QStringLiteral("the cool effect mark is wrong"));
        expect(form_.Back1->Checked() == model_.back,
               QStringLiteral("the backwards mark is wrong"));
        expect(form_.stp->Checked() == model_.onTop,
               QStringLiteral("the stay-on-top mark is wrong"));
    }
    if (!inside) {
        model_.resyncMarks();
    }

    checkLamps();

    // Windows.
    if (!dialogUp) {
        const bool onTop = form_.FormStyle() == toolkit::TFormStyle::fsStayOnTop;
        expect(onTop == form_.stp->Checked(), QStringLiteral("stay on top is %1 with its mark %2")
                                                  .arg(onTop)
                                                  .arg(form_.stp->Checked()));
        expect(form_.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop,
               QStringLiteral("the window's stay-on-top flag disagrees with its style"));
        expect(form_.isEnabled(), QStringLiteral("the strip is disabled with no dialog up"));
        expect(form_.isVisible(), QStringLiteral("the strip is off the screen with no dialog up"));
        expect(!about_.isVisible(),
               QStringLiteral("the about dialog is on the screen but not modal"));
        if (form_.isVisible() && !form_.isMinimized() &&
            QApplication::activePopupWidget() == nullptr) {
            expect(form_.focusWidget() == form_.SpinButton1,
                   QStringLiteral(
                       "the arrow buttons lost the keyboard focus (to %1; active window %2)")
                       .arg(describeWidget(form_.focusWidget()),
                            describeWidget(QApplication::activeWindow())));
        }
    } else {
        checkDialogUp(QStringLiteral("after an input inside it"));
    }
    expect(about_.ProgramIcon->isVisibleTo(about_.Panel1) !=
               about_.Image2->isVisibleTo(about_.Panel1),
           QStringLiteral("the turning icon shows both frames or neither"));

    // The arrows hold a press only while the left button is down.
    if (!(held & Qt::LeftButton)) {
        expect(form_.SpinButton1->pressedHalf() == Half::None,
               QStringLiteral("an arrow stays pressed with the mouse button up"));
    }

    expect(program_.errors.isEmpty(),
           QStringLiteral("an error box: %1").arg(program_.errors.join(QStringLiteral(" | "))));
    program_.errors.clear();
    if (!quitting) {
        expect(!toolkit::TApplication::instance()->Terminated(),
               QStringLiteral("the program ended"));
    }
    if (!unexpectedMessages().isEmpty()) {
        fail_(
            QStringLiteral("a warning: %1").arg(unexpectedMessages().join(QStringLiteral(" | "))));
        unexpectedMessages().clear();
    }
}

void Invariants::checkLamps() {
    const engine::EngineState& state = program_.state;
    const std::vector<QColor> now = lamps();
    const QColor dark = toolkit::colourFromValue(engine::Dark);
    std::vector<int> lit;
    for (int n = 1; n <= engine::LampCount; ++n) {
        if (now[static_cast<std::size_t>(n - 1)] != dark) {
            lit.push_back(n);
        }
    }
    const bool cool = form_.Cool->Checked();
    const bool back = form_.Back1->Checked();
    expect(lit.size() <= (cool ? 2U : 1U), QStringLiteral("%1 lamps are lit").arg(lit.size()));
    if (!lit.empty()) {
        const QColor colour = now[static_cast<std::size_t>(lit.front() - 1)];
        bool known = false;
        for (const engine::ColourValue value : engine::LampColour) {
            known = known || toolkit::colourFromValue(value) == colour;
        }
        expect(known, QStringLiteral("a lamp is lit in %1").arg(colour.name()));
        for (const int n : lit) {
            expect(now[static_cast<std::size_t>(n - 1)] == colour,
                   QStringLiteral("the lit lamps differ in colour"));
        }
    }
    const bool beat = state.BeatCount != lastBeatCount_;
    const bool switched = cool != lastCool_ || back != lastBack_;
    if (beat && !switched) {
        const engine::BeatOptions options{form_.Ran->Checked(), cool, back};
        const auto rows = engine::patternRows(engine::patternFor(options));
        const auto length = static_cast<std::int32_t>(rows.size());
        const engine::PatternRow& row =
            rows[static_cast<std::size_t>(((state.BeatCount - 1) % length + length) % length)];
        std::vector<int> expected(row.lighted().begin(), row.lighted().end());
        std::sort(expected.begin(), expected.end());
        expect(lit == expected,
               QStringLiteral("after beat %1 the wrong lamps are lit").arg(state.BeatCount - 1));
        if (!lit.empty()) {
            expect(now[static_cast<std::size_t>(lit.front() - 1)] ==
                       toolkit::colourFromValue(*engine::lampColourFor(state.ColourIndex)),
                   QStringLiteral("the lamps are lit in another colour than ColourIndex %1")
                       .arg(state.ColourIndex));
        }
    } else if (switched && !beat) {
        expect(lit.empty(), QStringLiteral("switching the pattern left lamps lit"));
    } else if (!beat && !switched) {
        expect(now == lastLamps_, QStringLiteral("the lamps changed without a beat"));
    }
    lastBeatCount_ = state.BeatCount;
    lastCool_ = cool;
    lastBack_ = back;
    lastLamps_ = now;
}

std::vector<QColor> Invariants::lamps() const {
    std::vector<QColor> colours;
    for (int n = 1; n <= engine::LampCount; ++n) {
        colours.push_back(form_.lamp(n)->BrushColor());
    }
    return colours;
}

} // namespace tempolumen::test::monkey
