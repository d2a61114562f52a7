#include "ui/main_window/tform1.h"

#include "engine/lamp_colour.h"
#include "engine/lamp_sequencer.h"
#include "engine/tempo_control.h"
#include "toolkit/base/colours.h"
#include "toolkit/base/errors.h"
#include "toolkit/base/events.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/components/ttimer.h"
#include "toolkit/forms/tscreen.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/readout_font.h"

namespace tempolumen::ui {

TForm1* Form1 = nullptr;

namespace {

// The layout is designed for a screen this wide; the window scales itself to the real one.
constexpr int DesignedScreenWidth = 640;

// A lamp in words: dark, or lit and in which of the lamp colours ("Blue" is drawn aqua).
QString lampDescription(const QColor& colour) {
    const engine::ColourValue value = toolkit::valueFromColour(colour);
    if (value == engine::Dark) {
        return QStringLiteral("dark");
    }
    // Paired by index with engine::LampColour, so the words must keep that table's order. The
    // array takes its size from the table: a colour added there without a word here would be read
    // as "lit, " and nothing more.
    static const std::array<QString, engine::LampColour.size()> words = {
        QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("yellow"),
        QStringLiteral("blue (aqua)")};
    for (std::size_t i = 0; i < engine::LampColour.size(); ++i) {
        if (engine::LampColour[i] == value) {
            return QStringLiteral("lit, ") + words[i];
        }
    }
    // Lit in a colour outside the table, so no colour is named.
    return QStringLiteral("lit");
}

// The panel's caption shows the bare number; the unit is added for assistive technology, so 120
// becomes "120 BPM".
QString readoutText(std::uint16_t bpm) {
    return QStringLiteral("%1 BPM").arg(bpm);
}

// Start-up fills the global pointer, so a call before that throws instead of dereferencing null.
TAbouttrelvane& aboutDialog() {
    if (Abouttrelvane == nullptr) {
        throw toolkit::InvalidOperation(QStringLiteral("The about dialog does not exist"));
    }
    return *Abouttrelvane;
}

} // namespace

TForm1::TForm1(engine::EngineState& state, engine::RandomSource& random)
    : state_(state), random_(random) {
    useReadoutFont(); // before the description's fonts are resolved
}

// Lamps count from 1: lamp(1) is Shape1 and lamp(7) is Shape7. For 0 the index wraps to a huge
// value, and at() throws for it as for anything else out of range.
toolkit::TShape* TForm1::lamp(int n) const {
    const std::array<toolkit::TShape*, engine::LampCount> lamps = {Shape1, Shape2, Shape3, Shape4,
                                                                   Shape5, Shape6, Shape7};
    return lamps.at(static_cast<std::size_t>(n - 1));
}

void TForm1::FormCreate(TObject*) {
    design_.emplace(*this);
    fitToScreen();
    // A strip cut off by the screen's edge, or standing on a monitor that is no longer the
    // primary one, is plainly wrong: a changed screen gets the strip it would have had at
    // creation.
    connect(&toolkit::Screen(), &toolkit::TScreen::Changed, this,
            [this] { toolkit::runHandler([this] { fitToScreen(); }); });
    nameForAssistiveTechnology();
}

void TForm1::fitToScreen() {
    const toolkit::TScreen& screen = toolkit::Screen();
    design_->restore(*this);
    ScaleBy(screen.Width(), DesignedScreenWidth);
    setWidth(screen.Width());
    // Caption bar and frame, read through the window's reference, plus two pixels.
    setHeight(SpinButton1->Height() + (Form1->Height() - Form1->ClientHeight()) + 2);
    move(toolkit::TScreen::placeOn(screen.bounds(), design_->place()));
}

void TForm1::nameForAssistiveTechnology() {
    for (int n = 1; n <= engine::LampCount; ++n) {
        lamp(n)->setAccessibleName(QStringLiteral("Lamp %1").arg(n));
        lamp(n)->setDescriber(lampDescription);
    }
    SpinButton1->setAccessibleName(QStringLiteral("Tempo"));
    SpinButton1->setAccessibleRange(engine::MinBpm, engine::MaxBpm, engine::BpmStep);
    // Starting values only; tempoUpdate renews this value and the panel's name after each accepted
    // step.
    SpinButton1->setAccessibleValue(state_.Bpm);
    Panel2->setAccessibleName(readoutText(state_.Bpm));
    using Mark = toolkit::TMenuItem::AccessibleMark;
    for (toolkit::TMenuItem* colour : {Red1, Green1, Yellow1, Blue1, Ran}) {
        colour->setAccessibleMark(Mark::Choice); // exactly one of them is marked
    }
    for (toolkit::TMenuItem* toggle : {Cool, Back1, stp}) {
        toggle->setAccessibleMark(Mark::Toggle);
    }
}

void TForm1::storlek(TObject*) {}

void TForm1::blinka(TObject*) {
    // The marks are read afresh at each beat, so a menu choice takes effect at the next one. Lamps
    // not named in the returned changes keep their colour.
    const engine::BeatOptions options{Ran->Checked(), Cool->Checked(), Back1->Checked()};
    for (const engine::LampAssignment& change : engine::AdvanceBeat(state_, options, random_)) {
        lamp(change.lamp)->setBrushColor(toolkit::colourFromValue(change.colour));
    }
}

void TForm1::ner(TObject*) {
    // The step is applied before tempoUpdate is entered, so the state_.Bpm read there is the one
    // after the step.
    tempoUpdate(engine::applyTempoStep(state_, engine::TempoStep::Down));
}

void TForm1::upp(TObject*) {
    tempoUpdate(engine::applyTempoStep(state_, engine::TempoStep::Up));
}

void TForm1::tangent(TObject*, char& Key) {
    // Keys take the same path as the spin button, so the same bounds hold for them. Key itself is
    // left unchanged.
    tempoUpdate(engine::applyTempoStep(state_, engine::tempoStepForKey(Key)));
}

void TForm1::tempoUpdate(std::optional<std::uint16_t> interval) {
    if (!interval) {
        return; // beyond a bound: neither the timer nor the readout changes
    }
    Timer1->setInterval(*interval); // may fail; then the readout keeps the old tempo
    Panel2->setCaption(QString::number(state_.Bpm));
    Panel2->setAccessibleName(readoutText(state_.Bpm));
    SpinButton1->setAccessibleValue(state_.Bpm);
}

void TForm1::introvisa(TObject*) {
    aboutDialog().ShowModal();
}

void TForm1::avsl(TObject*, TCloseAction&) {
    // The close action is left as it came, so the dialog delays the close but does not alter it.
    aboutDialog().ShowModal();
}

void TForm1::chooseColour(ColourChoice choice) {
    // The marks in the order Red, Yellow, Green, Blue, Random; exactly one ends up set.
    Red1->setChecked(choice == ColourChoice::Red);
    Yellow1->setChecked(choice == ColourChoice::Yellow);
    Green1->setChecked(choice == ColourChoice::Green);
    Blue1->setChecked(choice == ColourChoice::Blue);
    Ran->setChecked(choice == ColourChoice::Random);
    // The index follows the order of lampDescription's words, counted from 1, and not the order of
    // the marks above: yellow is the third word and gets 3.
    switch (choice) {
    case ColourChoice::Red:
        state_.ColourIndex = 1;
        break;
    case ColourChoice::Green:
        state_.ColourIndex = 2;
        break;
    case ColourChoice::Yellow:
        state_.ColourIndex = 3;
        break;
    case ColourChoice::Blue:
        state_.ColourIndex = 4;
        break;
    // ColourIndex stays as it was; blinka passes the Ran mark to the engine as an option.
    case ColourChoice::Random:
        break; // the next beats draw it
    }
}

void TForm1::red(TObject*) {
    chooseColour(ColourChoice::Red);
}
void TForm1::green(TObject*) {
    chooseColour(ColourChoice::Green);
}
void TForm1::gul(TObject*) {
    chooseColour(ColourChoice::Yellow);
}
void TForm1::bla(TObject*) {
    chooseColour(ColourChoice::Blue);
}
void TForm1::randomcheck(TObject*) {
    chooseColour(ColourChoice::Random);
}

// Unlike the colours, the two patterns are independent marks: each call flips one and leaves the
// other, so both can be set at once. All lamps stay dark until the next beat lights some.
void TForm1::switchPattern(toolkit::TMenuItem* flag) {
    flag->setChecked(!flag->Checked());
    // Each step darkens only what its own pattern lit, so clear what the old one left.
    for (int n = 1; n <= engine::LampCount; ++n) {
        lamp(n)->setBrushColor(toolkit::colourFromValue(engine::Dark));
    }
}

void TForm1::coolcheck(TObject*) {
    switchPattern(Cool);
}
void TForm1::markback(TObject*) {
    switchPattern(Back1);
}

void TForm1::stanna(TObject*) {
    // The mark stands for the current state, so it is read first. It changes only after the form
    // style has, and so stays true if setting the style throws.
    const bool onTop = stp->Checked();
    Form1->setFormStyle(onTop ? toolkit::TFormStyle::fsNormal : toolkit::TFormStyle::fsStayOnTop);
    stp->setChecked(!onTop);
}

void TForm1::minimera(TObject*) {
    Form1->setWindowState(toolkit::TWindowState::wsMinimized);
}

void TForm1::About1Click(TObject*) {
    aboutDialog().ShowModal();
}

void TForm1::slut(TObject*) {
    Close();
}

} // namespace tempolumen::ui
