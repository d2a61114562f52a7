#pragma once

#include "engine/engine_state.h"
#include "engine/random_source.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/components/ttimer.h"
#include "toolkit/forms/designed_layout.h"
#include "toolkit/forms/tform.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tempolumen::ui {

using toolkit::TCloseAction;
using toolkit::TObject;

// The main window: a black strip as wide as the screen with seven lamps, the tempo readout and
// the arrow buttons, the beat timer and the options menu. Its layout is its stored description;
// what it does is in the handlers below, bound by name.
class TForm1 : public toolkit::TForm {
    Q_OBJECT
    Q_CLASSINFO("Description", ":/ui/main_window/form1.json")
public:
    TForm1(engine::EngineState& state, engine::RandomSource& random);

    // Components, filled from the stored description.
    TEMPOLUMEN_COMPONENT(toolkit::TTimer, Timer1)
    TEMPOLUMEN_COMPONENT(toolkit::TSpinButton, SpinButton1)
    TEMPOLUMEN_COMPONENT(toolkit::TPopupMenu, PopupMenu1)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, Red1)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, Green1)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, Yellow1)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, Quit1)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, About1)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, Blue1)
    TEMPOLUMEN_COMPONENT(toolkit::TShape, Shape1)
    TEMPOLUMEN_COMPONENT(toolkit::TShape, Shape2)
    TEMPOLUMEN_COMPONENT(toolkit::TShape, Shape3)
    TEMPOLUMEN_COMPONENT(toolkit::TShape, Shape4)
    TEMPOLUMEN_COMPONENT(toolkit::TShape, Shape5)
    TEMPOLUMEN_COMPONENT(toolkit::TShape, Shape6)
    TEMPOLUMEN_COMPONENT(toolkit::TShape, Shape7)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, N1)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, Back1)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, N2)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, Ran)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, Cool)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, stp)
    TEMPOLUMEN_COMPONENT(toolkit::TPanel, Panel1)
    TEMPOLUMEN_COMPONENT(toolkit::TPanel, Panel2)
    TEMPOLUMEN_COMPONENT(toolkit::TMenuItem, Minimize1)

    // Creation and the strip's sizing.
    Q_INVOKABLE void FormCreate(TObject* Sender);
    Q_INVOKABLE void storlek(TObject* Sender);
    // The beat and the tempo.
    Q_INVOKABLE void blinka(TObject* Sender);
    Q_INVOKABLE void ner(TObject* Sender);
    Q_INVOKABLE void upp(TObject* Sender);
    Q_INVOKABLE void tangent(TObject* Sender, char& Key);
    // The about dialog on showing and on closing.
    Q_INVOKABLE void introvisa(TObject* Sender);
    Q_INVOKABLE void avsl(TObject* Sender, TCloseAction& Action);
    // The options menu.
    Q_INVOKABLE void red(TObject* Sender);
    Q_INVOKABLE void green(TObject* Sender);
    Q_INVOKABLE void gul(TObject* Sender);
    Q_INVOKABLE void bla(TObject* Sender);
    Q_INVOKABLE void randomcheck(TObject* Sender);
    Q_INVOKABLE void coolcheck(TObject* Sender);
    Q_INVOKABLE void markback(TObject* Sender);
    Q_INVOKABLE void stanna(TObject* Sender);
    Q_INVOKABLE void minimera(TObject* Sender);
    Q_INVOKABLE void About1Click(TObject* Sender);
    Q_INVOKABLE void slut(TObject* Sender);

    // Lamp n (1 = leftmost .. 7).
    toolkit::TShape* lamp(int n) const;

private:
    enum class ColourChoice { Red, Green, Yellow, Blue, Random };
    void chooseColour(ColourChoice choice);
    void switchPattern(toolkit::TMenuItem* flag);
    void tempoUpdate(std::optional<std::uint16_t> interval);
    // The strip across the screen: the stored layout scaled to its width, at the stored place
    // counted from its top-left corner.
    void fitToScreen();
    // Names and values for assistive technology; nothing on the screen changes.
    void nameForAssistiveTechnology();

    engine::EngineState& state_;
    engine::RandomSource& random_;
    std::optional<toolkit::DesignedLayout> design_; // the layout every fitting starts from
};

// The one main window, filled by start-up before the window is built.
extern TForm1* Form1;

} // namespace tempolumen::ui
