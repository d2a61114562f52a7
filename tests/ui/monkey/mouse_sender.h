#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <Qt>

class QMenu;
class QWindow;

namespace tempolumen::ui {
class TForm1;
class TAbouttrelvane;
} // namespace tempolumen::ui
namespace tempolumen::test {
class ProgramFixture;
}

namespace tempolumen::test::monkey {

class Model;

// The pointer as the window system moves it: which window an event goes to, the buttons held,
// and what each event does to a held arrow, told to the model as it is sent.
class MouseSender {
public:
    MouseSender(ProgramFixture& program, Model& model);

    // Sends one pointer event; gives back where the pointer really is (it cannot leave the
    // screen). A release over the open menu is let go beside it: only chooses() chooses.
    QPoint send(QEvent::Type type, Qt::MouseButton button, QPoint global);
    // The left button let go on a menu item, as a deliberate click's release.
    void chooses(QPoint global);
    void releaseAll(QPoint at);

    Qt::MouseButtons held() const { return held_; }
    QPoint where() const { return pointer_; }

    // Where pointer input lands while no button is held: an open popup or a mouse grab takes
    // it all; otherwise the topmost of the program's windows under the pointer, or none.
    QWindow* windowUnder(QPoint global) const;
    // Where a first press goes, as the window system and Qt route it; none while a button is
    // down or a window move holds the mouse.
    QWindow* pressTarget(QPoint global) const;
    // Whether the strip takes the pointer: on the screen by the model, and no popup or window
    // move holding the mouse.
    bool stripTakesPointer() const;
    // The arrows lose a held press when something else takes the mouse.
    void noteLostHold();
    // The about dialog's OK button on the screen.
    QRect okBox() const;

    static QPoint onScreen(QPoint global);
    // A point beside the open menu, off it, where a button let go chooses nothing.
    static QPoint beside(const QMenu* menu);

private:
    ProgramFixture& program_;
    ui::TForm1& form_;
    ui::TAbouttrelvane& about_;
    Model& model_;
    QPoint pointer_{5, 5};
    Qt::MouseButtons held_;
    QPointer<QWindow> pressWindow_;
    bool deliberate_ = false;
};

} // namespace tempolumen::test::monkey
