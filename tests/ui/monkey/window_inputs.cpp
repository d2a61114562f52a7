/*
 * Plays inputs that act on the strip's window as a whole, keeping the session's model in step with
 * the real window. preempt() can claim a turn by returning true, while mix() offers weighted
 * closures that capture this object, which must therefore outlive them. Where the model changes,
 * it is told before the window.
 */
#include "tests/ui/monkey/window_inputs.h"

#include "tests/ui/monkey/session.h"
#include "toolkit/forms/caption_bar.h"
#include "ui/main_window/tform1.h"

#include <QCoreApplication>
#include <QWindow>

namespace tempolumen::test::monkey {

bool WindowInputs::preempt() {
    // The dice are rolled only while the strip is minimized; otherwise the roll is skipped.
    if (session_.form.isMinimized() && session_.dice.percent(30)) {
        session_.kind = "restore";
        session_.note(QStringLiteral("restore the strip from the task bar"));
        session_.model.restore();
        session_.form.windowHandle()->showNormal();
        return true;
    }
    return false;
}

std::vector<Weighted> WindowInputs::mix() {
    return {
        {3, "strip shown anew", [this] { showAnew(); }},
        {4, "system-menu box", [this] { pressSystemBox(); }},
    };
}

void WindowInputs::showAnew() {
    session_.note(QStringLiteral("the strip hidden and shown anew"));
    // Compared as a difference, since the count runs on: from 4, only 5 passes.
    const int before = session_.showings;
    session_.model.showAnew();
    session_.form.Hide();
    session_.form.Show();
    session_.expect(session_.showings == before + 1,
                    QStringLiteral("showing the strip anew showed the about dialog %1 times")
                        .arg(session_.showings - before));
}

void WindowInputs::pressSystemBox() {
    ui::TForm1& form = session_.form;
    MouseSender& mouse = session_.mouse;
    if (!form.isVisible() || form.isMinimized()) {
        session_.advanceInput();
        return;
    }
    auto* bar = form.findChild<toolkit::CaptionBar*>();
    const QPoint at = bar->mapToGlobal(bar->systemMenuBox().center());
    session_.note(QStringLiteral("left press on the system-menu box"));
    // A left button still held is released first, and its events handled, so that the press below
    // starts from an up button.
    if (mouse.held() & Qt::LeftButton) {
        mouse.send(QEvent::MouseButtonRelease, Qt::LeftButton, at);
        QCoreApplication::processEvents();
    }
    // No release follows here; a later call makes it if the button is still held.
    mouse.send(QEvent::MouseButtonPress, Qt::LeftButton, at);
}

} // namespace tempolumen::test::monkey
