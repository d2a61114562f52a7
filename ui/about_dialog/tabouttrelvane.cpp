#include "ui/about_dialog/tabouttrelvane.h"

#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/timage.h"
#include "toolkit/components/tlabel.h"
#include "toolkit/components/tmemo.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/ttimer.h"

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
