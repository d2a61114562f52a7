#pragma once

#include "toolkit/tform.h"

namespace tempolumen::toolkit {
class TBitBtn;
class TImage;
class TLabel;
class TMemo;
class TPanel;
class TTimer;
} // namespace tempolumen::toolkit

namespace tempolumen::ui {

using toolkit::TObject;

// The about dialog: the program's name, version and notices, and an icon that turns. It is
// only ever shown modally, by the main window.
class TAbouttrelvane : public toolkit::TForm {
    Q_OBJECT
public:
    TAbouttrelvane() = default;

    toolkit::TPanel* Panel1 = nullptr;
    toolkit::TBitBtn* OKButton = nullptr;
    toolkit::TImage* ProgramIcon = nullptr;
    toolkit::TLabel* ProductName = nullptr;
    toolkit::TLabel* Version = nullptr; // declared, but the description has no such label
    toolkit::TLabel* Copyright = nullptr;
    toolkit::TMemo* Memo1 = nullptr;
    toolkit::TImage* Image1 = nullptr;
    toolkit::TTimer* Timer1 = nullptr;
    toolkit::TImage* Image2 = nullptr;
    toolkit::TLabel* Label1 = nullptr;

    void OKButtonClick(TObject* Sender);
    void skapaabout(TObject* Sender);
    // Swaps the two frames of the turning icon.
    void bytbild(TObject* Sender);

    static const toolkit::FormClassInfo& formClass();

protected:
    const toolkit::FormClassInfo& classInfo() const override { return formClass(); }
};

// The one about dialog, filled by start-up right after the main window.
extern TAbouttrelvane* Abouttrelvane;

} // namespace tempolumen::ui
