#include "ui/about_dialog/tabouttrelvane.h"

#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/timage.h"
#include "toolkit/components/tlabel.h"
#include "toolkit/components/tmemo.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/ttimer.h"

#include <QEvent>

namespace tempolumen::ui {

TAbouttrelvane* Abouttrelvane = nullptr;

void TAbouttrelvane::OKButtonClick(TObject*) {
    Close();
}

void TAbouttrelvane::skapaabout(TObject*) {}

void TAbouttrelvane::wire() {
    Timer1->suspend(); // built hidden
    // For assistive technology: the two frames are one turning picture, of which one shows.
    Image1->setAccessibleName(QStringLiteral("Smiling face"));
    Image1->setAccessibleDescription(QStringLiteral("a yellow smiling face above four red lamps"));
    for (toolkit::TImage* frame : {ProgramIcon, Image2}) {
        frame->setAccessibleName(QStringLiteral("Program icon"));
        frame->setAccessibleDescription(QStringLiteral("a sphere that turns"));
    }
    // A reader passes over a dialog's labels of fewer than three words and those its title
    // holds: "Tempolumen" and "Version 1.0.0" would go unheard.
    Label1->setAccessibleName(ProductName->Caption() + ' ' + Label1->Caption().toLower());
}

bool TAbouttrelvane::event(QEvent* event) {
    if (Timer1 != nullptr) {
        if (event->type() == QEvent::Hide) {
            Timer1->suspend();
            // resume() tells how many ticks were slept through, and only their parity matters:
            // after 8 the same frame is due, after 7 the other, so one swap is enough.
            dropBackingStore(); // hidden far longer than shown
        } else if (event->type() == QEvent::Show && Timer1->resume() % 2 != 0) {
            bytbild(Timer1);
        }
    }
    return TForm::event(event);
}

void TAbouttrelvane::bytbild(TObject*) {
    // Asked relative to the panel, because plain visibility is false for both frames while the
    // dialog is hidden. Setting both from this one answer keeps exactly one shown.
    const bool programIconShown = ProgramIcon->isVisibleTo(Panel1);
    ProgramIcon->setVisible(!programIconShown);
    Image2->setVisible(programIconShown);
}

} // namespace tempolumen::ui
