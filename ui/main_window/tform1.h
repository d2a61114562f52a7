#pragma once

#include "engine/engine_state.h"
#include "engine/random_source.h"
#include "toolkit/tform.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tempolumen::toolkit {
class TMenuItem;
class TPanel;
class TPopupMenu;
class TShape;
class TSpinButton;
class TTimer;
} // namespace tempolumen::toolkit

namespace tempolumen::ui {

using toolkit::TCloseAction;
using toolkit::TObject;

// The main window: a black strip as wide as the screen with seven lamps, the tempo readout and
// the arrow buttons, the beat timer and the options menu. Its layout is its stored description;
// what it does is in the handlers below, bound by name.
class TForm1 : public toolkit::TForm {
    Q_OBJECT
public:
    TForm1(engine::EngineState& state, engine::RandomSource& random);

    // Components, filled from the stored description.
    toolkit::TTimer* Timer1 = nullptr;
    toolkit::TSpinButton* SpinButton1 = nullptr;
    toolkit::TPopupMenu* PopupMenu1 = nullptr;
    toolkit::TMenuItem* Red1 = nullptr;
    toolkit::TMenuItem* Green1 = nullptr;
    toolkit::TMenuItem* Yellow1 = nullptr;
    toolkit::TMenuItem* Quit1 = nullptr;
    toolkit::TMenuItem* About1 = nullptr;
    toolkit::TMenuItem* Blue1 = nullptr;
    toolkit::TShape* Shape1 = nullptr;
    toolkit::TShape* Shape2 = nullptr;
    toolkit::TShape* Shape3 = nullptr;
    toolkit::TShape* Shape4 = nullptr;
    toolkit::TShape* Shape5 = nullptr;
    toolkit::TShape* Shape6 = nullptr;
    toolkit::TShape* Shape7 = nullptr;
    toolkit::TMenuItem* N1 = nullptr;
    toolkit::TMenuItem* Back1 = nullptr;
    toolkit::TMenuItem* N2 = nullptr;
    toolkit::TMenuItem* Ran = nullptr;
    toolkit::TMenuItem* Cool = nullptr;
    toolkit::TMenuItem* stp = nullptr;
    toolkit::TPanel* Panel1 = nullptr;
    toolkit::TPanel* Panel2 = nullptr;
    toolkit::TMenuItem* Minimize1 = nullptr;

    // Creation and the strip's sizing.
    void FormCreate(TObject* Sender);
    void storlek(TObject* Sender);
    // The beat and the tempo.
    void blinka(TObject* Sender);
    void ner(TObject* Sender);
    void upp(TObject* Sender);
    void tangent(TObject* Sender, char& Key);
    // The about dialog on showing and on closing.
    void introvisa(TObject* Sender);
    void avsl(TObject* Sender, TCloseAction& Action);
    // The options menu.
    void red(TObject* Sender);
    void green(TObject* Sender);
    void gul(TObject* Sender);
    void bla(TObject* Sender);
    void randomcheck(TObject* Sender);
    void coolcheck(TObject* Sender);
    void markback(TObject* Sender);
    void stanna(TObject* Sender);
    void minimera(TObject* Sender);
    void About1Click(TObject* Sender);
    void slut(TObject* Sender);

    // Lamp n (1 = leftmost .. 7).
    toolkit::TShape* lamp(int n) const;
    static const toolkit::FormClassInfo& formClass();

protected:
    const toolkit::FormClassInfo& classInfo() const override { return formClass(); }

private:
    enum class ColourChoice { Red, Green, Yellow, Blue, Random };
    void chooseColour(ColourChoice choice);
    void switchPattern(toolkit::TMenuItem* flag);
    void tempoUpdate(std::optional<std::uint16_t> interval);
    // Names and values for assistive technology; nothing on the screen changes.
    void nameForAssistiveTechnology();

    engine::EngineState& state_;
    engine::RandomSource& random_;
};

// The one main window, filled by start-up before the window is built.
extern TForm1* Form1;

} // namespace tempolumen::ui
