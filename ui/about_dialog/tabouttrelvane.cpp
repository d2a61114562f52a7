#include "ui/about_dialog/tabouttrelvane.h"

#include "toolkit/tbitbtn.h"
#include "toolkit/timage.h"
#include "toolkit/tlabel.h"
#include "toolkit/tmemo.h"
#include "toolkit/tpanel.h"
#include "toolkit/ttimer.h"

namespace tempolumen::ui {

TAbouttrelvane* Abouttrelvane = nullptr;

const toolkit::FormClassInfo& TAbouttrelvane::formClass() {
    static const toolkit::FormClassInfo info =
        toolkit::FormClass<TAbouttrelvane>(QStringLiteral("TAbouttrelvane"),
                                           QStringLiteral(":/ui/about_dialog/abouttrelvane.json"))
            .field("Panel1", &TAbouttrelvane::Panel1)
            .field("OKButton", &TAbouttrelvane::OKButton)
            .field("ProgramIcon", &TAbouttrelvane::ProgramIcon)
            .field("ProductName", &TAbouttrelvane::ProductName)
            .optionalField("Version", &TAbouttrelvane::Version)
            .field("Copyright", &TAbouttrelvane::Copyright)
            .field("Memo1", &TAbouttrelvane::Memo1)
            .field("Image1", &TAbouttrelvane::Image1)
            .field("Timer1", &TAbouttrelvane::Timer1)
            .field("Image2", &TAbouttrelvane::Image2)
            .field("Label1", &TAbouttrelvane::Label1)
            .handler("OKButtonClick", &TAbouttrelvane::OKButtonClick)
            .handler("skapaabout", &TAbouttrelvane::skapaabout)
            .handler("bytbild", &TAbouttrelvane::bytbild)
            .info();
    return info;
}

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
