#pragma once

#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/timage.h"
#include "toolkit/components/tlabel.h"
#include "toolkit/components/tmemo.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/ttimer.h"
#include "toolkit/forms/tform.h"

namespace tempolumen::ui {

using toolkit::TObject;

// The about dialog: the program's name, version and notices, and an icon that turns. It is
// only ever shown modally, by the main window.
class TAbouttrelvane : public toolkit::TForm {
    Q_OBJECT
    Q_CLASSINFO("Description", ":/ui/about_dialog/abouttrelvane.json")
public:
    TAbouttrelvane() = default;

    TEMPOLUMEN_COMPONENT(toolkit::TPanel, Panel1)
    TEMPOLUMEN_COMPONENT(toolkit::TBitBtn, OKButton)
    TEMPOLUMEN_COMPONENT(toolkit::TImage, ProgramIcon)
    TEMPOLUMEN_COMPONENT(toolkit::TLabel, ProductName)
    TEMPOLUMEN_COMPONENT(toolkit::TLabel, Copyright)
    TEMPOLUMEN_COMPONENT(toolkit::TMemo, Memo1)
    TEMPOLUMEN_COMPONENT(toolkit::TImage, Image1)
    TEMPOLUMEN_COMPONENT(toolkit::TTimer, Timer1)
    TEMPOLUMEN_COMPONENT(toolkit::TImage, Image2)
    TEMPOLUMEN_COMPONENT(toolkit::TLabel, Label1)

    Q_INVOKABLE void OKButtonClick(TObject* Sender);
    Q_INVOKABLE void skapaabout(TObject* Sender);
    // Swaps the two frames of the turning icon.
    Q_INVOKABLE void bytbild(TObject* Sender);

protected:
    // The turning icon's timer sleeps while the dialog is hidden, on its grid: a showing swaps
    // the frames as often as the ticks it slept through would have, so that the frame shown and
    // the next swap are those of a timer that never stopped.
    void wire() override;
    bool event(QEvent* event) override;
};

// The one about dialog, filled by start-up right after the main window.
extern TAbouttrelvane* Abouttrelvane;

} // namespace tempolumen::ui
