#include "ui/about_dialog/tabouttrelvane.h"

#include "toolkit/tbitbtn.h"
#include "toolkit/timage.h"
#include "toolkit/tlabel.h"
#include "toolkit/tmemo.h"
#include "toolkit/tpanel.h"
#include "toolkit/ttimer.h"

namespace tempolumen::ui {

TAbouttrelvane* Abouttrelvane = nullptr;

void TAbouttrelvane::OKButtonClick(TObject*) {
    Close();
}

void TAbouttrelvane::skapaabout(TObject*) {}

void TAbouttrelvane::bytbild(TObject*) {
    const bool programIconShown = ProgramIcon->isVisibleTo(Panel1);
    ProgramIcon->setVisible(!programIconShown);
    Image2->setVisible(programIconShown);
}

} // namespace tempolumen::ui
