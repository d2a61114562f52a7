/*
 * Plays a random user at the program, one input at a time, and checks the program against a model
 * after each. Every top-level input runs inside step(), which draws it from the seeded generator,
 * sends it through Qt and then compares. Mostly the model is told first what the input should do,
 * because the input itself may block in a modal loop. Such a loop is answered from within by a
 * queued call that step() leaves waiting. Held buttons, the press window and the pending menu
 * choices live across inputs. Any added or reordered random draw changes all that follows it for a
 * seed.
 */
#include "tests/ui/monkey/input_driver.h"

#include "engine/engine_state.h"
#include "tests/support/program_fixture.h"
#include "tests/ui/monkey/describe.h"
#include "tests/ui/monkey/invariants.h"
#include "tests/ui/monkey/model.h"
#include "tests/ui/monkey/run_log.h"
#include "tests/ui/monkey/trace.h"
#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/timage.h"
#include "toolkit/components/tlabel.h"
#include "toolkit/components/tmemo.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/forms/caption_bar.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

namespace tempolumen::test::monkey {

using toolkit::TForm;
using toolkit::TMenuItem;
using toolkit::TSpinButton;

namespace {

// A weight counts against the sum of its own list, not against 100. The main mix adds up to 875,
// so its weight of 220 for the clock is about one input in four, while the dialog's list adds up
// to 94. The kind is kept as a bare pointer while the input runs, so it must be a string that
// outlives the call, such as a literal.
struct Weighted {
    int weight;
    const char* kind; // for the tally of the input mix
    std::function<void()> input;
};

} // namespace

// Being a QObject lets this be the context of the menu connection, the event filter and the queued
// calls of arm(). Qt drops all three when the object goes, so none of them can run into a
// destroyed driver.
class InputDriver::Impl : public QObject {
public:
    Impl(ProgramFixture& program, quint64 seed)
        : program_(program), form_(program.form()), about_(program.about()), rng_(seed), log_(seed),
          trace_(program), model_(program.form(), program.timers.nowMs()),
          invariants_(program, model_, [this](const QString& what) { fail(what); }) {
        // What the menu runs, to hold against what the driver meant its input to choose.
        connect(form_.PopupMenu1->menu(), &QMenu::triggered, this, [this](QAction* action) {
            // The signal hands over a QAction, while the driver thinks in menu items, so the
            // action is looked up among the items. The order in which items ran is kept, as
            // afterInput() compares it with the order in which they were chosen.
            for (TMenuItem* item : form_.PopupMenu1->items()) {
                if (item->action() == action && !item->isSeparator()) {
                    ranByMenu_.push_back(item);
                }
            }
        });
        // One filter or the other, never both: with both in place each Show event of the dialog
        // would come through eventFilter() twice and showings_ would count double.
        if (tracing_) {
            qApp->installEventFilter(this); // sees the dialog's events too
        } else {
            about_.installEventFilter(this);
        }
        pointer_ = QPoint(5, 5);
    }

    // Gives steps until the log's count reaches the limit or something fails, then ends the run in
    // the way asked for. The limit is looked at only between steps, so a step that notes several
    // inputs, such as a held key with its repeats, is finished first. The end is skipped after a
    // failure, leaving the program as the failure left it. The result is the log's report.
    QString run(qint64 inputs, End end) {
        QElapsedTimer clock;
        clock.start();
        invariants_.afterInput(held_); // the model starts where start-up leaves the program
        while (log_.count() < inputs && !log_.failed()) {
            step([this] { mainInput(); });
        }
        if (!log_.failed() && end == End::Stay) {
            step([this] { settle(); });
        }
        if (!log_.failed() && end == End::Quit) {
            // Set before the input is drawn, since this flag is what lets Quit1 and the strip's
            // own Close through the filters that hold them back during the run.
            quitting_ = true;
            const int before = showings_;
            step([this] { quitInput(); });
            // Quitting shows the about dialog exactly once. The showing is answered inside the
            // step above, so both the count and the terminated state can be read as soon as it
            // returns.
            expect(showings_ == before + 1,
                   QStringLiteral("quitting showed the about dialog %1 times")
                       .arg(showings_ - before));
            expect(toolkit::TApplication::instance()->Terminated(),
                   QStringLiteral("quitting did not end the program"));
        }
        qInfo("monkey: %lld inputs (%d about dialog showings, %d menu openings, %d items chosen in "
              "the open menu) in %lld ms, run digest %016llx",
              log_.count(), showings_, menuOpenings_, openMenuChoices_, clock.elapsed(),
              static_cast<unsigned long long>(digest_));
        // An unset or non-numeric variable reads as 0, so the tally is printed only when asked for
        // with a number other than zero.
        if (qEnvironmentVariableIntValue("TEMPOLUMEN_MONKEY_MIX") != 0) {
            for (const auto& [kind, count] : log_.tally()) {
                qInfo("monkey:   %7lld %s", count, qPrintable(kind));
            }
        }
        return log_.report();
    }

    quint64 digest() const { return digest_; }

protected:
    // Only watches: it returns false in every case, so the event still reaches its object.
    // Showings are counted here, from the Show events that really come, and not from what the
    // model expects, which is what makes the two worth comparing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &about_ && event->type() == QEvent::Show) {
            ++showings_;
        }
        if (tracing_) {
            trace_.event(watched, event, this);
        }
        return false;
    }

private:
    // ---------------------------------------------------------------- randomness and records

    int below(int n) { return static_cast<int>(rng_() % static_cast<quint64>(n)); }
    // Both ends are included: between(0, 6) gives one of seven values. hi must not be less than
    // lo; with hi one below lo the range is empty and below() would take a remainder by zero.
    // Callers with a size that may be zero guard against it themselves.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True for p of the hundred values, so 0 never holds and 100 always does. A draw is used up in
    // either case, which matters for replays.
    bool percent(int p) { return below(100) < p; }

    // Walks the list, taking each weight off the roll until the roll fits inside one. In the main
    // mix a roll of 470 passes the clock (250 left), the keys (10 left) and the auto-repeat (2
    // left), and lands on the mouse on the arrows. The total must be above zero.
    void pickWeighted(const std::vector<Weighted>& choices) {
        int total = 0;
        for (const Weighted& choice : choices) {
            total += choice.weight;
        }
        int roll = below(total);
        for (const Weighted& choice : choices) {
            if (roll < choice.weight) {
                // The kind is put back afterwards because inputs nest: an answer given in a modal
                // loop sets its own kind while the input that opened the loop is still under way.
                const char* outer = kind_;
                kind_ = choice.kind;
                choice.input();
                kind_ = outer;
                return;
            }
            roll -= choice.weight;
        }
    }

    // One input: counted, remembered for the replay report.
    void note(const QString& what) {
        // The last argument tells the log whether this input answers a nested loop or comes from
        // the top level.
        const QString& line = log_.note(what, kind_, drivenLevel_ > 0);
        if (tracing_) {
            trace_.input(line);
        }
    }

    void fail(const QString& what) { log_.fail(what); }

    // A failed expectation is recorded but does not stop the input under way. Loops that give more
    // than one input look at log_.failed() themselves.
    bool expect(bool condition, const QString& what) {
        if (!condition) {
            fail(what);
        }
        return condition;
    }

    // Runs one top-level input with a watch on any nested event loop it opens, lets the event
    // loop catch up as it would before the user's next move, then checks.
    void step(const std::function<void()>& input) {
        // The order matters. The call is armed before the input because the input may not return
        // until a nested loop it opened has been answered. Events are processed before disarming,
        // so a loop that opens only then is answered too. The checks come last, when no answer can
        // be pending any more.
        beforeInput();
        arm();
        input();
        QCoreApplication::processEvents();
        disarm();
        afterInput();
        // Compares quotients, since one step can raise the count by more than one. With a report
        // every 100 inputs, going from 99 to 103 moves the quotient from 0 to 1 and prints once.
        // The test for a positive interval also keeps the division off zero.
        if (digestEvery_ > 0 && log_.count() / digestEvery_ != lastDigestReport_) {
            lastDigestReport_ = log_.count() / digestEvery_;
            qInfo("monkey: digest %016llx after input #%lld",
                  static_cast<unsigned long long>(digest_), log_.count());
        }
    }

    // ---------------------------------------------------------------- nested event loops

    // A queued call runs as soon as any event loop takes its posted events: inside a modal
    // showing of the dialog or a menu run by exec(), it is the user answering it.
    void arm() {
        // A queued call is not taken back; it is made stale instead. Each arm() and disarm()
        // raises the number, and a call acts only if its own number is still the current one.
        // Armed as 7 and disarmed to 8, the call finds 7 and does nothing, so at most one call is
        // live.
        const int generation = ++generation_;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == generation_) {
                    onLoop();
                }
            },
            Qt::QueuedConnection);
    }
    void disarm() { ++generation_; }

    void onLoop() {
        // Counts the event loops entered by exec(); processEvents() adds none. At the top level
        // both this and drivenLevel_ are 0. A dialog gives level 1 and is answered, and a system
        // menu opened from it gives level 2 and is answered in turn. The run must therefore start
        // outside any exec(), or the first call would take the surrounding loop for a new one.
        const int level = QThread::currentThread()->loopLevel();
        arm(); // for whatever nested loop comes next
        if (level <= drivenLevel_) {
            return; // not a new loop: just the one being answered, or none at all
        }
        const int outer = drivenLevel_;
        const char* outerKind = kind_;
        drivenLevel_ = level;
        QWidget* popup = QApplication::activePopupWidget();
        // The popup is looked at before the dialog because a system menu may be open over the
        // modal dialog, and the innermost loop is the one waiting. The strip's own menu is left
        // out: it gets its input from menuInput() between steps.
        if (popup != nullptr && popup != form_.PopupMenu1->menu()) {
            answerMenuLoop(qobject_cast<QMenu*>(popup));
        } else if (about_.inModalShowing() && about_.ModalResult() == toolkit::mrNone) {
            answerDialog();
        } else {
            fail(
                QStringLiteral("a nested event loop came up with nothing on the screen to answer"));
            // Ends the running loops, so that the blocked input returns and the failure gets
            // reported instead of the run hanging.
            QCoreApplication::exit(1);
        }
        // Put back so that the loop outside is again the one being answered. A later loop at the
        // level just left then counts as new.
        drivenLevel_ = outer;
        kind_ = outerKind;
    }

    // A menu run by exec(): the system menu of a caption bar.
    void answerMenuLoop(QMenu* menu) {
        const char* outer = kind_;
        kind_ = "system menu answer";
        answerSystemMenu(menu);
        kind_ = outer;
    }

    void answerSystemMenu(QMenu* menu) {
        if (menu == nullptr) {
            fail(QStringLiteral("a nested loop runs a popup that is not a menu"));
            QCoreApplication::exit(1);
            return;
        }
        QCoreApplication::processEvents(); // as the dialog: the menu is up before anyone answers it
        noteLostHold();
        // Both windows have a system menu. While the dialog is in its modal showing the strip is
        // disabled, so the menu is taken to be the dialog's, and Close there merely dismisses the
        // dialog.
        const bool ofDialog = about_.inModalShowing();
        std::vector<QAction*> items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isEnabled()) {
                continue;
            }
            const bool isClose = action->text().startsWith(QLatin1String("&Close"));
            if (isClose && !ofDialog && !quitting_) {
                continue; // closing the strip ends the program: only as the last input
            }
            items.push_back(action);
        }
        const int roll = below(100);
        // Escape has 45 chances in 100, a press outside 15 and a click on an item 40. An empty
        // list or an earlier failure also leads to Escape, the plainest way to end the loop; the
        // empty case must go this way, as an item cannot be drawn from nothing.
        if (roll < 45 || items.empty() || log_.failed()) {
            note(QStringLiteral("Escape into the system menu"));
            key(menu->windowHandle(), Qt::Key_Escape, {});
        } else if (roll < 60) {
            const QPoint outside =
                menu->geometry().bottomRight() + QPoint(between(5, 40), between(5, 40));
            note(QStringLiteral("left press outside the system menu at %1")
                     .arg(describePoint(outside)));
            // A button already down cannot be pressed again, so it is let go outside the menu
            // first, where it chooses nothing.
            if (held_ & Qt::LeftButton) {
                mouse(QEvent::MouseButtonRelease, Qt::LeftButton, outside);
                QCoreApplication::processEvents();
            }
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, outside);
        } else {
            QAction* action =
                items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
            const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
            // mouse() moves every point onto the screen, so a click meant for an item beyond the
            // edge would land on something else. The comparison finds such an item before anything
            // is sent.
            if (onScreen(at) != at) {
                // The menu of a window moved off the screen: its item is out of reach.
                note(QStringLiteral("Escape into the system menu, \"%1\" being off the screen")
                         .arg(action->text()));
                key(menu->windowHandle(), Qt::Key_Escape, {});
                return;
            }
            note(QStringLiteral("click \"%1\" in the system menu").arg(action->text()));
            // A button held since the menu came up is let go beside it, where it chooses nothing;
            // the menu may close on that.
            releaseAllButtons(beside(menu));
            // Visibility is asked before the press and again before the release, since each event
            // may close the menu. A click sent after that would go to whatever window lies
            // beneath.
            if (menu->isVisible()) {
                mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
            }
            if (menu->isVisible()) {
                // Told ahead of the release, because the release is what chooses the item.
                // checkDismissal() later holds the dialog's result against this flag.
                if (ofDialog && action->text().startsWith(QLatin1String("&Close"))) {
                    dismissalExpected_ = true;
                }
                deliberate_ = true;
                mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
                deliberate_ = false;
            }
        }
        if (menu->isVisible() && QApplication::activePopupWidget() == menu) {
            menu->close(); // whatever happened, the loop must end
            fail(QStringLiteral("the system menu stayed open after the answer"));
        }
    }

    // The modal about dialog: a few inputs into it, Escape among them, then OK.
    void answerDialog() {
        noteLostHold();
        // The showing now being answered has already been counted, as the dialog is shown before
        // its loop runs. Any change while events are processed is therefore a second showing.
        const int before = showings_;
        // Let the window system catch up first, as it has by the time anyone sees the dialog.
        QCoreApplication::processEvents();
        expect(before == showings_,
               QStringLiteral("the dialog was shown twice in one modal showing"));
        expect(model_.dialogUp, QStringLiteral("the about dialog came up, the model says not"));
        invariants_.checkDialogUp(QStringLiteral("as the about dialog came up"));
        dismissalExpected_ = false;
        // None to six inputs before OK. The loop also stops at a failure and as soon as an input
        // has dismissed the dialog, since later ones would go to a dialog that is on its way out.
        const int inside = between(0, 6);
        for (int i = 0; i < inside && !log_.failed() && !dismissed(); ++i) {
            dialogInput();
            QCoreApplication::processEvents();
            // The full check runs after each input inside the dialog too, but the comparison of
            // menu choices in it waits until the top level is reached again.
            afterInput();
            checkDismissal();
        }
        closeDialogPopups();
        if (!dismissed()) {
            dismissWithOk();
            QCoreApplication::processEvents();
            checkDismissal();
        }
        if (!dismissed()) {
            fail(QStringLiteral("OK did not dismiss the about dialog"));
            // Sets the result by hand so that the modal loop ends and the run can return its
            // report; otherwise the input that opened the dialog would never finish.
            about_.setModalResult(toolkit::mrOk);
        }
        model_.dismissed(); // the showing ends as this returns
    }

    // Whether the input just given dismissed the dialog is the driver's to know.
    void checkDismissal() {
        // Works in both directions: a dismissal nobody expected is as wrong as one that failed to
        // come. After a mismatch the expectation takes the real value, so the same fault is not
        // reported again with every further input.
        if (dismissed() != dismissalExpected_) {
            fail(dismissalExpected_ ? QStringLiteral("the input did not dismiss the about dialog")
                                    : QStringLiteral("the input dismissed the about dialog"));
            dismissalExpected_ = dismissed();
        }
    }

    bool dismissed() const { return about_.ModalResult() != toolkit::mrNone; }

    void dismissWithOk() {
        kind_ = "dialog: dismissed with OK";
        dismissalExpected_ = true;
        // Six chances in ten for the mouse, two for Space and two for a direct click, each falling
        // through to the next when it is not possible. With 3 drawn and OK off the screen, Space
        // is used if OK has the focus, and click() if it has not.
        const int how = below(10);
        toolkit::TBitBtn* ok = about_.OKButton;
        // Three pixels clear of every edge, the same margin mouse() keeps for OK, so the point
        // noted in the log is the point that gets clicked. The button must be at least seven
        // pixels wide and high for the range to hold.
        const QPoint at =
            ok->mapToGlobal(QPoint(between(3, ok->width() - 4), between(3, ok->height() - 4)));
        if (how < 6 && QWidget::mouseGrabber() == nullptr && onScreen(at) == at) {
            note(QStringLiteral("click OK at %1").arg(describePoint(at)));
            // Buttons still held from before go up first; pressTarget() and the press window both
            // treat a press made while another button is down as belonging to the earlier one.
            releaseAllButtons(at);
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
            QCoreApplication::processEvents();
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
        } else if (how < 8 && QApplication::focusWidget() == ok->button()) {
            note(QStringLiteral("Space on the focused OK"));
            key(about_.windowHandle(), Qt::Key_Space, {});
        } else {
            note(QStringLiteral("OK clicked"));
            ok->button()->click();
        }
    }

    // A non-blocking popup inside the dialog (the notice's context menu) goes before OK.
    void closeDialogPopups() {
        kind_ = "dialog: popup closed";
        // Five tries at most: a popup that does not react to Escape must not keep the run here for
        // ever. OK is then tried all the same, and its result is checked.
        for (int guard = 0; QApplication::activePopupWidget() != nullptr && guard < 5; ++guard) {
            note(QStringLiteral("Escape into the popup over the dialog"));
            key(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape, {});
            QCoreApplication::processEvents();
        }
    }

    void dialogInput() {
        QWindow* window = about_.windowHandle();
        kind_ = "dialog: popup";
        // An open popup takes all keys and pointer events, so the usual mix would not reach the
        // dialog. The popup gets an Escape or a full click outside it instead, and the input ends
        // there.
        if (QApplication::activePopupWidget() != nullptr) {
            QWidget* popup = QApplication::activePopupWidget();
            if (percent(60)) {
                note(QStringLiteral("Escape into the popup over the dialog"));
                key(popup->windowHandle(), Qt::Key_Escape, {});
            } else {
                const QPoint outside =
                    popup->geometry().topLeft() - QPoint(between(2, 30), between(2, 30));
                note(QStringLiteral("left press outside the popup at %1")
                         .arg(describePoint(outside)));
                releaseAllButtons(outside);
                mouse(QEvent::MouseButtonPress, Qt::LeftButton, outside);
                QCoreApplication::processEvents();
                mouse(QEvent::MouseButtonRelease, Qt::LeftButton, outside);
            }
            return;
        }
        // The table is built anew for each input, so its actions hold the dialog's present window.
        // The weights add up to 94: the clock comes up in about 27 of 100 inputs and Alt+F4 in
        // about one.
        const std::vector<Weighted> choices = {
            {25, "dialog: clock", [this] { advanceInput(); }},
            {12, "dialog: Escape",
             [this, window] { dialogKey(window, Qt::Key_Escape, randomMods(20)); }},
            {12, "dialog: Tab",
             [this, window] {
                 dialogKey(window, percent(70) ? Qt::Key_Tab : Qt::Key_Backtab, {});
             }},
            {10, "dialog: letter",
             [this, window] { dialogKey(window, randomLetter(), randomMods(50)); }},
            {8, "dialog: function key",
             [this, window] { dialogKey(window, Qt::Key_F1 + below(12), randomMods(50)); }},
            {5, "dialog: arrow key",
             [this, window] {
                 const int keys[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_Left,    Qt::Key_Right,
                                     Qt::Key_Home, Qt::Key_End,  Qt::Key_PageDown};
                 dialogKey(window, keys[below(7)], randomMods(40));
             }},
            {3, "dialog: Return, Space",
             [this, window] {
                 dialogKey(window, percent(50) ? Qt::Key_Return : Qt::Key_Space, {});
             }},
            {2, "dialog: Alt+Space",
             [this, window] { dialogKey(window, Qt::Key_Space, Qt::AltModifier); }},
            {1, "dialog: Alt+F4",
             [this, window] { dialogKey(window, Qt::Key_F4, Qt::AltModifier); }},
            {8, "dialog: mouse", [this] { dialogMouse(); }},
            {8, "dialog: at the strip behind", [this] { inputAtDisabledStrip(); }},
        };
        pickWeighted(choices);
    }

    void dialogKey(QWindow* window, int code, Qt::KeyboardModifiers mods) {
        note(QStringLiteral("key %1 into the about dialog").arg(describeKey(code, mods)));
        // Worked out before the key is sent, as the key may itself close a popup. An Escape that a
        // popup takes says nothing about how the dialog treats Escape, so only one sent with no
        // popup open is checked below.
        const bool escape = code == Qt::Key_Escape && QApplication::activePopupWidget() == nullptr;
        // Strips everything but Shift, Ctrl and Alt, so that other modifier bits cannot spoil the
        // exact comparisons that follow.
        const Qt::KeyboardModifiers state = mods & ShiftCtrlAlt;
        // Alt+F4 closes it; Return and Space click OK while it has the focus.
        if ((code == Qt::Key_F4 && state == Qt::AltModifier) ||
            ((code == Qt::Key_Return || code == Qt::Key_Space) && state == Qt::NoModifier &&
             QApplication::activePopupWidget() == nullptr &&
             QApplication::focusWidget() == about_.OKButton->button())) {
            dismissalExpected_ = true;
        }
        key(window, code, mods);
        if (escape) {
            // Escape must leave the dialog up, whatever modifiers came with it.
            expect(!dismissed() && about_.isVisible(),
                   QStringLiteral("Escape dismissed the about dialog"));
        }
    }

    void dialogMouse() {
        QWidget* targets[] = {about_.Memo1->editor()->viewport(), about_.Panel1, about_.Image1,
                              about_.Copyright, about_.OKButton};
        QWidget* target = targets[below(5)];
        // The lower bound of 0 covers a target without width or height, for which the range would
        // otherwise end at -1 and be empty.
        const QPoint at =
            target->mapToGlobal(QPoint(between(0, std::max(0, target->width() - 1)),
                                       between(0, std::max(0, target->height() - 1))));
        const int roll = below(10);
        if (roll < 4) {
            Qt::MouseButton button = percent(60) ? Qt::LeftButton : Qt::RightButton;
            // The left button is swapped for the right one over the notice. If the right one is
            // already down the drawn button stays, and should that be a left press, mouse() moves
            // it beside the notice.
            if (target == targets[0] && !(held_ & Qt::RightButton)) {
                button = Qt::RightButton; // see mouse(): no left presses into the notice
            }
            // A drawn button that is already down is let go instead of pressed, so presses and
            // releases of each button always alternate.
            if (held_ & button) {
                note(QStringLiteral("release %1 over the about dialog at %2")
                         .arg(buttonName(button), describePoint(at)));
                mouse(QEvent::MouseButtonRelease, button, at);
            } else if (target == about_.OKButton && button == Qt::LeftButton) {
                // OK is clicked, never left held: a button held down also clicks on the release
                // of a Space, and comes down again wherever the pointer passes over it.
                note(QStringLiteral("click OK at %1").arg(describePoint(at)));
                // Let go near the corner of the panel, not over OK, where the release of an
                // earlier press could count as part of a click.
                releaseAllButtons(about_.Panel1->mapToGlobal(QPoint(4, 4)));
                const QPoint where = onScreen(at); // a dialog moved off the screen is out of reach
                // The click is expected to dismiss only if the press really gets there: the point
                // is first put on the screen, as mouse() will do, and then must still lie in OK
                // and belong to the dialog. A window move or a popup that takes the press leaves
                // the expectation as it was.
                if (pressTarget(where) == about_.windowHandle() && okBox().contains(where)) {
                    dismissalExpected_ = true;
                }
                mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
                QCoreApplication::processEvents();
                mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
            } else {
                note(QStringLiteral("press %1 on the about dialog at %2")
                         .arg(buttonName(button), describePoint(at)));
                mouse(QEvent::MouseButtonPress, button, at);
            }
        } else if (roll < 7) {
            note(QStringLiteral("move over the about dialog to %1").arg(describePoint(at)));
            mouse(QEvent::MouseMove, Qt::NoButton, at);
        } else {
            note(QStringLiteral("release all buttons over the about dialog at %1")
                     .arg(describePoint(at)));
            // With nothing held there is no button to release and no event would be sent, so a
            // move to the same point stands in for it.
            if (held_ == Qt::NoButton) {
                mouse(QEvent::MouseMove, Qt::NoButton, at);
            }
            releaseAllButtons(at);
        }
    }

    // Input aimed at the strip while the dialog is up: the strip must not take any of it.
    void inputAtDisabledStrip() {
        // A hidden or minimised strip offers nothing to aim at. The clock is advanced instead, so
        // that the turn still counts as an input.
        if (!form_.isVisible() || form_.isMinimized()) {
            advanceInput();
            return;
        }
        // No time is advanced in this input, so the tempo has no reason to differ afterwards
        // unless the disabled strip took the key or the press.
        const int bpmBefore = program_.state.Bpm;
        if (percent(50)) {
            const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_F1, Qt::Key_F5,
                                Qt::Key_F6, Qt::Key_F7,   Qt::Key_F9,    Qt::Key_Y};
            const int code = keys[below(9)];
            const Qt::KeyboardModifiers mods =
                code == Qt::Key_Y ? Qt::ControlModifier : Qt::KeyboardModifiers();
            note(QStringLiteral("key %1 at the strip behind the dialog")
                     .arg(describeKey(code, mods)));
            key(form_.windowHandle(), code, mods);
        } else {
            const QPoint at = randomStripPoint();
            note(QStringLiteral("right press on the strip behind the dialog at %1")
                     .arg(describePoint(at)));
            if (!(held_ & Qt::RightButton)) {
                mouse(QEvent::MouseButtonPress, Qt::RightButton, at);
                QCoreApplication::processEvents();
                mouse(QEvent::MouseButtonRelease, Qt::RightButton, at);
            }
            expect(!form_.PopupMenu1->isOpen(),
                   QStringLiteral("the menu opened over the disabled strip"));
        }
        expect(program_.state.Bpm == bpmBefore,
               QStringLiteral("the tempo changed from input at the disabled strip"));
    }

    // ---------------------------------------------------------------- the main mix

    void mainInput() {
        kind_ = "other";
        // An open menu gets about two inputs in three. The rest go on to the ordinary mix, so the
        // menu also meets clock steps, keys and presses that were not meant for it.
        if (form_.PopupMenu1->isOpen() && percent(65)) {
            kind_ = "into the open menu";
            menuInput();
            return;
        }
        // A drag needs a press that reaches the caption bar, so it is not tried while a button is
        // down or a popup or window move holds the mouse. The random draw stands last and is made
        // only when all the other conditions hold.
        if (!armsOnScreen() && held_ == Qt::NoButton &&
            QApplication::activePopupWidget() == nullptr && QWidget::mouseGrabber() == nullptr &&
            percent(20)) {
            kind_ = "strip dragged back";
            dragStripBack();
            return;
        }
        if (form_.isMinimized() && percent(30)) {
            kind_ = "restore";
            note(QStringLiteral("restore the strip from the task bar"));
            // The model goes first here as well, so that it is already right if restoring the
            // window sets off events.
            model_.restore();
            form_.windowHandle()->showNormal();
            return;
        }
        // Of 875 parts the keys take 240 and the mouse on the arrows 200. Showing the strip anew
        // has 3, about one input in 290, as each time brings up the about dialog with its own
        // series of inputs.
        const std::vector<Weighted> choices = {
            {220, "clock", [this] { advanceInput(); }},
            {240, "key", [this] { keyInput(); }},
            {8, "key auto-repeat", [this] { autoRepeatInput(); }},
            {200, "mouse on the arrows", [this] { spinMouseInput(); }},
            {60, "mouse elsewhere", [this] { otherMouseInput(); }},
            {60, "right press", [this] { rightPressInput(); }},
            {80, "menu command", [this] { menuCommandInput(); }},
            {3, "strip shown anew", [this] { showAnewInput(); }},
            {4, "system-menu box", [this] { systemBoxInput(); }},
        };
        pickWeighted(choices);
    }

    void advanceInput() {
        // Seven steps in ten stay within 120 ms, the others reach up to 700 ms. The average is
        // about 148 ms, which gives an idea of how much program time a run of a given length
        // covers.
        const int ms = below(10) < 7 ? between(1, 120) : between(1, 700);
        note(QStringLiteral("advance the clock %1 ms").arg(ms));
        advance(ms);
    }

    void advance(int ms) {
        noteLostHold();
        // The target time must be read before the program's clock moves. At 1000 ms with a step of
        // 50 both arrive at 1050; with the two lines swapped the model would be sent to 1100 and
        // every later comparison would be off.
        model_.advanceTo(program_.timers.nowMs() + ms);
        program_.timers.advance(ms);
    }

    Qt::KeyboardModifiers randomMods(int chanceOfAny) {
        // The chance is for having modifiers at all; the seven combinations then share it evenly.
        // With 40 each comes up in a little under 6 of 100 keys.
        if (!percent(chanceOfAny)) {
            return {};
        }
        const Qt::KeyboardModifiers all[] = {Qt::ShiftModifier,
                                             Qt::ControlModifier,
                                             Qt::AltModifier,
                                             Qt::ShiftModifier | Qt::ControlModifier,
                                             Qt::ShiftModifier | Qt::AltModifier,
                                             Qt::ControlModifier | Qt::AltModifier,
                                             Qt::ShiftModifier | Qt::ControlModifier |
                                                 Qt::AltModifier};
        return all[below(7)];
    }

    int randomLetter() { return Qt::Key_A + below(26); }

    void randomKey(int& code, Qt::KeyboardModifiers& mods) {
        // In 100 keys, 25 are arrows or Space, 12 are X or Y and mostly with Ctrl, 13 are letters,
        // 30 are function keys, 15 are Escape, Return, Enter or Tab, and 5 come from the last
        // group.
        const int roll = below(100);
        if (roll < 25) {
            const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Space};
            code = keys[below(3)];
            mods = randomMods(40);
        } else if (roll < 37) {
            code = percent(50) ? Qt::Key_X : Qt::Key_Y;
            mods = percent(75) ? Qt::ControlModifier : randomMods(90);
        } else if (roll < 50) {
            code = randomLetter();
            mods = randomMods(50);
        } else if (roll < 80) {
            // The key codes of F1 to F12 follow each other, so adding 0 to 11 reaches all twelve.
            code = Qt::Key_F1 + below(12);
            mods = randomMods(50);
        } else if (roll < 95) {
            const int keys[] = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab};
            code = keys[below(4)];
            mods = randomMods(30);
        } else {
            const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                                Qt::Key_0,    Qt::Key_5,     Qt::Key_Space};
            code = keys[below(6)];
            mods = code == Qt::Key_Space ? Qt::AltModifier : randomMods(30);
        }
        // Qt delivers Shift+Tab as a key of its own, Backtab, with Shift still among the
        // modifiers; a Tab carrying Shift is not what a keyboard would send.
        if (code == Qt::Key_Tab && (mods & Qt::ShiftModifier)) {
            code = Qt::Key_Backtab;
        }
        // Quitting waits for the end of the run.
        const Qt::KeyboardModifiers state = mods & ShiftCtrlAlt;
        // Adding Shift turns F12 into Shift+F12 and Alt+F4 into Shift+Alt+F4. The key is changed
        // and not drawn again, so the number of draws does not depend on it.
        if (!quitting_ && ((code == Qt::Key_F12 && state == Qt::NoModifier) ||
                           (code == Qt::Key_F4 && state == Qt::AltModifier))) {
            mods |= Qt::ShiftModifier;
        }
    }

    // Where the keyboard goes: the dialog while it is up, otherwise the strip, unless the strip
    // is minimised (then the keys go to some other program).
    QWindow* keyboardWindow() const {
        if (about_.isVisible()) {
            return about_.windowHandle();
        }
        if (form_.isVisible() && !form_.isMinimized()) {
            return form_.windowHandle();
        }
        return nullptr;
    }

    void keyInput() {
        int code = 0;
        Qt::KeyboardModifiers mods;
        randomKey(code, mods);
        QWindow* window = keyboardWindow();
        if (window == nullptr) {
            // The key is noted though nothing is sent: a user typing into another program is still
            // a turn, and the program must come through it unchanged.
            note(QStringLiteral("key %1 while the strip is minimised (goes elsewhere)")
                     .arg(describeKey(code, mods)));
            return;
        }
        if (form_.PopupMenu1->isOpen()) {
            menuKey(code, mods);
            return;
        }
        note(QStringLiteral("key %1").arg(describeKey(code, mods)));
        keyToStrip(code, mods, false, true);
    }

    // A key at the strip, with what it should do.
    void keyToStrip(int code, Qt::KeyboardModifiers mods, bool autorep, bool release) {
        // Asked before the key goes out, because the answer depends on the state the key meets.
        // The model then follows just one course: an item chosen, the window closed, or the tempo
        // changed. For a key that opens the system menu nothing is told here, as the answer drawn
        // for that menu decides what happens.
        const KeyEffect effect = model_.effectOf(code, mods);
        const bool spinFocused = form_.focusWidget() == form_.SpinButton1;
        expect(spinFocused, QStringLiteral("the arrow buttons do not have the keyboard focus"));
        const int showingsBefore = showings_;
        if (effect.item != nullptr) {
            model_.choose(effect.item);
        } else if (effect.close) {
            model_.close();
        } else if (!effect.systemMenu) {
            model_.tempo(effect.tempo);
        }
        // Read between telling the model and sending the key. If the dialog comes up it is
        // answered inside key(), and answerDialog() tells the model of its dismissal before key()
        // returns, so afterwards the flag would no longer say whether a showing was due.
        const bool dialogExpected = model_.dialogUp;
        key(form_.windowHandle(), code, mods, autorep, release);
        if (effect.item == form_.About1 || effect.item == form_.stp) {
            expect(showings_ == showingsBefore + (dialogExpected ? 1 : 0),
                   QStringLiteral("%1 showed the about dialog %2 times")
                       .arg(describeKey(code, mods))
                       .arg(showings_ - showingsBefore));
        } else if (!effect.systemMenu) {
            // Every other key must leave the count alone. Keys for the system menu are left out of
            // this check, since the item picked there may have effects of its own.
            expect(showings_ == showingsBefore,
                   QStringLiteral("%1 showed the about dialog").arg(describeKey(code, mods)));
        }
    }

    void autoRepeatInput() {
        QWindow* window = keyboardWindow();
        if (window == nullptr || form_.PopupMenu1->isOpen() || about_.isVisible()) {
            advanceInput();
            return;
        }
        const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Space, Qt::Key_Y,
                            Qt::Key_X,  Qt::Key_A,    Qt::Key_F3};
        const int code = keys[below(7)];
        const Qt::KeyboardModifiers mods =
            (code == Qt::Key_X || code == Qt::Key_Y) ? Qt::ControlModifier : randomMods(20);
        const int repeats = between(2, 25);
        note(
            QStringLiteral("key %1 held for %2 repeats").arg(describeKey(code, mods)).arg(repeats));
        // The first press goes out without a release, as for a key held down; the release follows
        // once, after the last repeat.
        keyToStrip(code, mods, false, false);
        // Ends early when the keyboard no longer goes to the strip, for example because a repeat
        // minimised it. The repeats lie 25 to 40 ms apart, so the longest hold of 25 repeats
        // covers at most a second.
        for (int i = 0; i < repeats && !log_.failed() && keyboardWindow() == form_.windowHandle();
             ++i) {
            advance(between(25, 40));
            // Only the invariants are checked between repeats. The digest and the comparison of
            // menu choices belong to the whole input and wait for step().
            invariants_.afterInput(held_);
            note(QStringLiteral("auto-repeat of %1").arg(describeKey(code, mods)));
            keyToStrip(code, mods, true, false);
            invariants_.afterInput(held_);
        }
        // Sent even if the repeats were cut short, so that the program is not left with a key that
        // never came up.
        sendKeyRaw(form_.windowHandle(), QEvent::KeyRelease, code, mods, false);
    }

    // ---------------------------------------------------------------- the menu

    // The item a key into the open menu chooses, if any: Return (and Space, where the style
    // says so) the one the menu shows highlighted, a letter the one item whose mnemonic it is.
    // Empty when it chooses none; `known` false when the driver cannot tell.
    TMenuItem* menuChoiceFor(int code, Qt::KeyboardModifiers mods, bool& known) const {
        QMenu* menu = form_.PopupMenu1->menu();
        known = true;
        const bool spaceChooses =
            menu->style()->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, menu) != 0;
        if (code == Qt::Key_Return || code == Qt::Key_Enter ||
            (code == Qt::Key_Space && spaceChooses)) {
            QAction* active = menu->activeAction();
            if (active == nullptr) {
                return nullptr; // it highlights the first item
            }
            TMenuItem* item = itemOf(active);
            // An action that belongs to none of the items, or to a separator, leaves the outcome
            // open. menuKey() then gives another key, because the model could not be told what to
            // expect.
            known = item != nullptr && !item->isSeparator();
            return known ? item : nullptr;
        }
        static const int navigation[] = {Qt::Key_Up,      Qt::Key_Down,     Qt::Key_Tab,
                                         Qt::Key_Backtab, Qt::Key_Home,     Qt::Key_End,
                                         Qt::Key_PageUp,  Qt::Key_PageDown, Qt::Key_Left,
                                         Qt::Key_Right,   Qt::Key_Escape};
        if (std::find(std::begin(navigation), std::end(navigation), code) != std::end(navigation)) {
            return nullptr;
        }
        // A mnemonic needs exactly one character of text, and no modifier beyond a single Alt or
        // Shift. Ctrl and combinations of modifiers choose nothing.
        const QString text = textFor(code, mods);
        if ((mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier) ||
            text.size() != 1) {
            return nullptr;
        }
        TMenuItem* match = nullptr;
        int matches = 0;
        for (TMenuItem* item : form_.PopupMenu1->items()) {
            const QString caption = item->Caption();
            // The mnemonic is the character after the first ampersand: in a caption "&Open" the
            // ampersand is at 0 and the letter at 1. The test against the size covers a caption
            // that ends in an ampersand, and both sides are compared in upper case.
            const auto amp = caption.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < caption.size() &&
                caption[amp + 1].toUpper() == text[0].toUpper()) {
                match = item;
                ++matches;
            }
        }
        return matches == 1 ? match : nullptr; // a shared letter only moves the highlight
    }

    TMenuItem* itemOf(const QAction* action) const {
        for (TMenuItem* item : form_.PopupMenu1->items()) {
            if (item->action() == action) {
                return item;
            }
        }
        return nullptr;
    }

    void menuKey(int code, Qt::KeyboardModifiers mods) {
        QMenu* menu = form_.PopupMenu1->menu();
        bool known = true;
        TMenuItem* choice = menuChoiceFor(code, mods, known);
        // The Quit item stays out of reach until the end, and the driver gives no key whose
        // choice it cannot tell.
        if (!known || (!quitting_ && choice == form_.Quit1)) {
            code = Qt::Key_Up;
            choice = nullptr;
        }
        note(QStringLiteral("key %1 into the open menu").arg(describeKey(code, mods)));
        // Ahead of the key, because the key may run the item's handler, and with it a showing of
        // the dialog, before it returns.
        chooseFromMenu(choice);
        key(menu->windowHandle(), code, mods);
    }

    // The driver's input chooses this item from the menu: the model follows, and the menu must
    // run just this one.
    void chooseFromMenu(TMenuItem* item) {
        // An empty choice is allowed and does nothing, so menuKey() can pass on its result as it
        // is. Choices are tallied as made in the open menu only if it is still open now; a command
        // that hides the menu first is not counted there.
        if (item != nullptr) {
            if (form_.PopupMenu1->isOpen()) {
                ++openMenuChoices_;
            }
            chosenFromMenu_.push_back(item);
            model_.choose(item);
        }
    }

    // The open menu: keys, clicks on its items, clicks beside it, or a command straight away.
    void menuInput() {
        QMenu* menu = form_.PopupMenu1->menu();
        // Of 100 inputs into the open menu 20 are Escape, 20 other keys, 30 clicks on an item, 15
        // presses beside it and 15 commands run straight away.
        const int roll = below(100);
        if (roll < 20) {
            note(QStringLiteral("Escape into the open menu"));
            key(menu->windowHandle(), Qt::Key_Escape, {});
            expect(!form_.PopupMenu1->isOpen(), QStringLiteral("Escape did not close the menu"));
        } else if (roll < 40) {
            const int keys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Space,
                                Qt::Key_R,    Qt::Key_G,  Qt::Key_Y,      Qt::Key_B,
                                Qt::Key_A,    Qt::Key_C,  Qt::Key_W,      Qt::Key_S,
                                Qt::Key_M,    Qt::Key_Q,  Qt::Key_F5,     Qt::Key_Tab};
            menuKey(keys[below(16)], randomMods(20));
        } else if (roll < 70) {
            clickMenuItem();
        } else if (roll < 85) {
            pressBesideMenu();
        } else {
            menuCommandInput();
        }
    }

    std::vector<TMenuItem*> commandItems() const {
        std::vector<TMenuItem*> items;
        for (TMenuItem* item : form_.PopupMenu1->items()) {
            // Quit1 is left out until the run is ending. The menu must have at least one other
            // command, as the callers draw from this list and an empty one would make below()
            // divide by zero.
            if (!item->isSeparator() && (quitting_ || item != form_.Quit1)) {
                items.push_back(item);
            }
        }
        return items;
    }

    void clickMenuItem() {
        QMenu* menu = form_.PopupMenu1->menu();
        const std::vector<TMenuItem*> items = commandItems();
        TMenuItem* item = items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
        const QRect box = menu->actionGeometry(item->action());
        // One pixel in from either side and at middle height, so the point is plainly on this item
        // and not on a neighbour or the menu's frame.
        const QPoint at =
            menu->mapToGlobal(QPoint(between(box.left() + 1, box.right() - 1), box.center().y()));
        note(QStringLiteral("click %1 in the open menu at %2")
                 .arg(item->objectName(), describePoint(at)));
        const int showingsBefore = showings_;
        // A button still down from before is let go beside the menu, where it chooses nothing;
        // the menu may close on that, and then the click is not made.
        releaseAllButtons(beside(menu));
        if (form_.PopupMenu1->isOpen()) {
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
            QCoreApplication::processEvents();
        }
        bool dialogExpected = false;
        // Asked again, because the press may have closed the menu. The model is told between press
        // and release, since it is the release that chooses.
        if (form_.PopupMenu1->isOpen()) {
            chooseFromMenu(item);
            dialogExpected = model_.dialogUp;
            // Lets the release through to the item. Without this flag mouse() would move it beside
            // the menu, as it does with every other release while the menu is open.
            deliberate_ = true;
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
            deliberate_ = false;
        }
        expect(!form_.PopupMenu1->isOpen(),
               QStringLiteral("the menu stayed open after a click on an item"));
        if (item == form_.About1 || item == form_.stp) {
            expect(showings_ == showingsBefore + (dialogExpected ? 1 : 0),
                   QStringLiteral("%1 showed the about dialog %2 times")
                       .arg(item->objectName())
                       .arg(showings_ - showingsBefore));
        }
    }

    void pressBesideMenu() {
        QMenu* menu = form_.PopupMenu1->menu();
        const QRect box = menu->geometry();
        QPoint at;
        // One time in three each: somewhere on the strip, just to the right of the menu, or in the
        // top left corner of the screen. A point that still falls inside the menu is moved below
        // it.
        switch (below(3)) {
        case 0:
            at = randomStripPoint();
            break;
        case 1:
            at = box.topRight() + QPoint(between(1, 60), between(0, box.height()));
            break;
        default:
            at = QPoint(between(0, 200), between(0, 40)); // off every window
            break;
        }
        if (box.contains(at)) {
            at = box.bottomLeft() + QPoint(0, 5);
        }
        // Works out at 60 left, 28 right and 12 middle presses in 100, as the second draw splits
        // only the 40 left over from the first.
        const Qt::MouseButton button =
            percent(60) ? Qt::LeftButton : (percent(70) ? Qt::RightButton : Qt::MiddleButton);
        note(QStringLiteral("%1 press beside the open menu at %2")
                 .arg(buttonName(button), describePoint(at)));
        if (held_ & button) {
            mouse(QEvent::MouseButtonRelease, button, at);
            QCoreApplication::processEvents(); // no hand is faster than the event loop
        }
        mouse(QEvent::MouseButtonPress, button, at);
    }

    // A command straight from the menu, as if chosen: the menu closes first.
    void menuCommandInput() {
        const std::vector<TMenuItem*> items = commandItems();
        TMenuItem* item = items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
        note(QStringLiteral("menu command %1").arg(item->objectName()));
        if (form_.PopupMenu1->isOpen()) {
            // Hidden before the choice is recorded, so chooseFromMenu() does not count it as one
            // made in the open menu.
            form_.PopupMenu1->menu()->hide();
        }
        const int showingsBefore = showings_;
        chooseFromMenu(item);
        const bool dialogExpected = model_.dialogUp;
        // Runs the item without any pointer or key event. The action still emits the menu's
        // triggered signal, so the item turns up in ranByMenu_ like one that was clicked.
        item->action()->trigger();
        expect(showings_ == showingsBefore + (dialogExpected ? 1 : 0),
               QStringLiteral("%1 showed the about dialog %2 times")
                   .arg(item->objectName())
                   .arg(showings_ - showingsBefore));
    }

    // ---------------------------------------------------------------- the mouse

    static QString buttonName(Qt::MouseButton button) {
        switch (button) {
        case Qt::LeftButton:
            return QStringLiteral("left");
        case Qt::RightButton:
            return QStringLiteral("right");
        default:
            return QStringLiteral("middle");
        }
    }

    // Where pointer input lands while no button is held: an open popup or a mouse grab takes
    // it all; otherwise the topmost of the program's windows under the pointer, or none.
    QWindow* windowUnder(QPoint global) const {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            return popup->windowHandle();
        }
        if (QWidget* grabber = QWidget::mouseGrabber()) {
            return grabber->window()->windowHandle();
        }
        if (about_.isVisible() && about_.frameGeometry().contains(global)) {
            return about_.windowHandle();
        }
        if (form_.isVisible() && !form_.isMinimized() && form_.frameGeometry().contains(global)) {
            return form_.windowHandle();
        }
        return nullptr;
    }

    // A point already on the screen comes back unchanged, so callers also compare the result with
    // what they passed in to learn whether a spot can be reached. An x of -7 becomes 0.
    static QPoint onScreen(QPoint global) {
        return {std::clamp(global.x(), 0, ScreenWidth - 1),
                std::clamp(global.y(), 0, ScreenHeight - 1)};
    }

    // A point beside the open menu, off it, where a button let go chooses nothing.
    static QPoint beside(const QMenu* menu) {
        const QRect box = menu->geometry();
        // Eight pixels off, which is outside the margin of two that mouse() adds around the menu
        // when it looks for releases over it.
        return {box.right() + 8, box.center().y()};
    }

    // Measured anew at each call, because the dialog may have been moved since the last one.
    QRect okBox() const {
        const QWidget* ok = about_.OKButton->button();
        return {ok->mapToGlobal(QPoint(0, 0)), ok->size()};
    }

    // Where a first press goes, as the window system and Qt route it; none while a button is
    // down or a window move holds the mouse. An open popup takes it, and one that closes on it
    // does not hand it on: Qt replays such a press only where the popup could grab the pointer,
    // which windows on the offscreen platform cannot.
    QWindow* pressTarget(QPoint global) const {
        if (held_ != Qt::NoButton || QWidget::mouseGrabber() != nullptr) {
            return nullptr;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            return popup->windowHandle();
        }
        if (about_.isVisible() && about_.frameGeometry().contains(global)) {
            return about_.windowHandle();
        }
        if (form_.isVisible() && !form_.isMinimized() && form_.frameGeometry().contains(global)) {
            return form_.windowHandle();
        }
        return nullptr;
    }

    // Sends one pointer event; gives back where the pointer really is (it cannot leave the screen).
    QPoint mouse(QEvent::Type type, Qt::MouseButton button, QPoint global) {
        // Put on the screen before anything else, so the tests below look at the place where the
        // event will really land.
        global = onScreen(global);
        if (type == QEvent::MouseButtonRelease && form_.PopupMenu1->isOpen() && !deliberate_) {
            // Only a deliberate click chooses an item: any other release is let go beside the
            // menu.
            QMenu* menu = form_.PopupMenu1->menu();
            if (menu->geometry().adjusted(-2, -2, 2, 2).contains(global)) {
                global = onScreen(beside(menu));
            }
        }
        if (type == QEvent::MouseButtonPress && button == Qt::LeftButton && about_.isVisible()) {
            // Not the left button into the notice: a text box that thinks a selection drag is on
            // scrolls itself on the wall clock, and the run would no longer replay. Just beside it.
            QWidget* notice = about_.Memo1;
            const QRect box(notice->mapToGlobal(QPoint(0, 0)), notice->size());
            if (box.contains(global)) {
                global = QPoint(box.right() + 3, global.y());
            }
        }
        if (about_.isVisible() && okBox().contains(global)) {
            // Clear of OK's edge, where the button's own idea of a hit may differ.
            const QRect inner = okBox().adjusted(3, 3, -3, -3);
            global = QPoint(std::clamp(global.x(), inner.left(), inner.right()),
                            std::clamp(global.y(), inner.top(), inner.bottom()));
        }
        QWindow* window = nullptr;
        if (held_ != Qt::NoButton && pressWindow_ != nullptr && pressWindow_->isVisible() &&
            QApplication::activePopupWidget() == nullptr) {
            window = pressWindow_; // the press window keeps the pointer until every button is up
        } else {
            window = windowUnder(global);
        }
        // What the event does to a held arrow: a release steps when it is over the pressed half,
        // a move decides whether the auto-repeat goes on. A left press the arrows take starts it.
        noteLostHold();
        // Asked after the hold has been brought up to date and before the event goes out, since
        // the event can change who holds the mouse. A hold once lost steps no more, even if its
        // button is let go over the arrow.
        const bool reachesArrows = model_.hold.active && !model_.hold.lost && stripTakesPointer();
        const QPoint spinLocal = form_.SpinButton1->mapFromGlobal(global);
        Half pressed = Half::None;
        if (type == QEvent::MouseButtonRelease && button == Qt::LeftButton && model_.hold.active) {
            if (reachesArrows && model_.over(model_.hold.half, spinLocal)) {
                model_.tempo(model_.hold.half == Half::Up ? 1 : -1);
            }
            // Cleared whether or not the release stepped, as the left button is up in either case.
            // Let go over the pressed upper half it steps by 1, over the pressed lower half by -1,
            // elsewhere not at all.
            model_.hold = Hold{};
        } else if (type == QEvent::MouseMove && reachesArrows) {
            model_.hold.over = model_.over(model_.hold.half, spinLocal);
        } else if (type == QEvent::MouseButtonPress && button == Qt::LeftButton) {
            // Must be asked before held_ takes in the new button: pressTarget() gives no window
            // while any button is down, and would then turn away this very press.
            QWindow* target = pressTarget(global);
            if (target == form_.windowHandle() && !model_.dialogUp && !model_.hold.active) {
                pressed = model_.halfAt(spinLocal);
            }
        }
        if (type == QEvent::MouseButtonPress) {
            // Only the first button decides the press window. A second one pressed elsewhere while
            // the first is still down goes to the same window.
            if (held_ == Qt::NoButton) {
                pressWindow_ = window;
            }
            held_ |= button;
        } else if (type == QEvent::MouseButtonRelease) {
            held_ &= ~button;
        }
        pointer_ = global;
        // Over none of the program's windows no event is sent, but the buttons and the pointer's
        // place are still kept, as the user's hand has moved all the same.
        if (window != nullptr) {
            const QPointF local = window->mapFromGlobal(QPointF(global));
            // The event is stamped with the run's own clock. Qt tells a double click by the time
            // between presses, so that too depends on the seed and not on the speed of the
            // machine.
            qt_handleMouseEvent(window, local, QPointF(global), held_, button, type, Qt::NoModifier,
                                static_cast<int>(program_.timers.nowMs()));
        }
        if (held_ == Qt::NoButton) {
            pressWindow_ = nullptr;
        }
        // The half was found from the state the press met; the model takes up the hold only now,
        // once the press has been delivered.
        if (pressed != Half::None) {
            model_.press(pressed);
        }
        return global;
    }

    void releaseAllButtons(QPoint at) {
        // Always in the same order, with events processed after each, so that one seed gives the
        // same sequence. With nothing held it does nothing.
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (held_ & button) {
                mouse(QEvent::MouseButtonRelease, button, at);
                QCoreApplication::processEvents();
            }
        }
    }

    // The first four spots lie on the arrow control and the other five off it, for releases and
    // moves that should miss.
    enum class SpinSpot { Upper, Shared, Lower, LeftEdge, RightOff, Above, Below, Panel, Lamp };

    // Gives the point on the screen and, through local, the same point measured from the corner of
    // the arrows. The panels and lamps are converted too, so the log describes all spots in one
    // system of coordinates.
    QPoint spinPoint(SpinSpot spot, QPoint& local) {
        TSpinButton* spin = form_.SpinButton1;
        const int w = spin->width();
        const int h = spin->height();
        switch (spot) {
        case SpinSpot::Upper:
            local = QPoint(between(0, w - 1), between(0, h / 2 - 2));
            break;
        case SpinSpot::Shared:
            // The single row between the ranges of the two neighbouring cases. With a height of 20
            // the upper arrow is drawn from rows 0 to 8, this one is row 9, and the lower arrow
            // has rows 10 to 19.
            local = QPoint(between(0, w - 1), h / 2 - 1);
            break;
        case SpinSpot::Lower:
            local = QPoint(between(0, w - 1), between(h / 2, h - 1));
            break;
        case SpinSpot::LeftEdge:
            // Either outermost column, left or right, at any height.
            local = QPoint(percent(50) ? 0 : w - 1, between(0, h - 1));
            break;
        case SpinSpot::RightOff:
            local = QPoint(w + between(0, 12), between(0, h - 1));
            break;
        case SpinSpot::Above:
            local = QPoint(between(0, w - 1), -between(1, 20));
            break;
        case SpinSpot::Below:
            local = QPoint(between(0, w - 1), h + between(0, 8));
            break;
        case SpinSpot::Panel: {
            toolkit::TPanel* panel = percent(50) ? form_.Panel1 : form_.Panel2;
            local = spin->mapFromGlobal(panel->mapToGlobal(
                QPoint(between(0, panel->width() - 1), between(0, panel->height() - 1))));
            break;
        }
        case SpinSpot::Lamp: {
            toolkit::TShape* lamp = form_.lamp(between(1, 7));
            local = spin->mapFromGlobal(lamp->mapToGlobal(lamp->rect().center()));
            break;
        }
        }
        return spin->mapToGlobal(local);
    }

    SpinSpot randomSpinSpot() {
        // The upper and lower arrow get 30 chances each, the shared row 10 and the edge 6. The
        // remaining 24 are split evenly among the five spots off the arrows, a little under 5
        // each.
        const int roll = below(100);
        if (roll < 30) {
            return SpinSpot::Upper;
        }
        if (roll < 40) {
            return SpinSpot::Shared;
        }
        if (roll < 70) {
            return SpinSpot::Lower;
        }
        if (roll < 76) {
            return SpinSpot::LeftEdge;
        }
        const SpinSpot off[] = {SpinSpot::RightOff, SpinSpot::Above, SpinSpot::Below,
                                SpinSpot::Panel, SpinSpot::Lamp};
        return off[below(5)];
    }

    static QString spotName(SpinSpot spot) {
        switch (spot) {
        case SpinSpot::Upper:
            return QStringLiteral("upper arrow");
        case SpinSpot::Shared:
            return QStringLiteral("shared row");
        case SpinSpot::Lower:
            return QStringLiteral("lower arrow");
        case SpinSpot::LeftEdge:
            return QStringLiteral("arrow edge");
        case SpinSpot::RightOff:
            return QStringLiteral("right of the arrows");
        case SpinSpot::Above:
            return QStringLiteral("above the arrows");
        case SpinSpot::Below:
            return QStringLiteral("below the arrows");
        case SpinSpot::Panel:
            return QStringLiteral("readout");
        case SpinSpot::Lamp:
            return QStringLiteral("lamp");
        }
        return {};
    }

    // Whether the strip takes the pointer: on the screen by the model, and no popup or window
    // move holding the mouse.
    bool stripTakesPointer() const {
        return model_.stripShown && !model_.minimised && !model_.dialogUp &&
               QApplication::activePopupWidget() == nullptr && QWidget::mouseGrabber() == nullptr;
    }

    void spinMouseInput() {
        if (!form_.isVisible() || form_.isMinimized()) {
            advanceInput();
            return;
        }
        const SpinSpot spot = randomSpinSpot();
        QPoint local;
        const QPoint at = spinPoint(spot, local);
        const bool leftHeld = held_ & Qt::LeftButton;
        const int roll = below(100);
        // With the left button up, 75 in 100 are presses and the rest moves; with it down, half
        // are releases and half moves. A second press of a held button is never made.
        if (!leftHeld && roll < 75) {
            note(QStringLiteral("left press on the %1 at %2")
                     .arg(spotName(spot), describePoint(local)));
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
            QCoreApplication::processEvents(); // a press that closed a popup is replayed
        } else if (leftHeld && roll < 50) {
            note(QStringLiteral("left release on the %1 at %2")
                     .arg(spotName(spot), describePoint(local)));
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
        } else {
            note(QStringLiteral("move to the %1 at %2%3")
                     .arg(spotName(spot), describePoint(local),
                          leftHeld ? QStringLiteral(", left held") : QString()));
            mouse(QEvent::MouseMove, Qt::NoButton, at);
        }
    }

    QPoint randomStripPoint() {
        QWidget* targets[] = {
            form_.lamp(between(1, 7)), form_.Panel1,       form_.Panel2,
            form_.SpinButton1,         form_.clientArea(), form_.findChild<toolkit::CaptionBar*>()};
        QWidget* target = targets[below(6)];
        QPoint local(between(0, target->width() - 1), between(0, target->height() - 1));
        // A left press on the box would run the system menu modally, which is left to
        // systemBoxInput(). Shifting by the bar's height moves the point past the box without
        // another draw.
        if (target == targets[5] && local.x() < toolkit::CaptionBar::BarHeight) {
            local.rx() += toolkit::CaptionBar::BarHeight; // not the system-menu box
        }
        return target->mapToGlobal(local);
    }

    // Presses, releases and moves elsewhere on the strip: lamps, readout, caption bar (a drag
    // there moves the window), the frame, and off the program's windows.
    void otherMouseInput() {
        QPoint at = below(10) < 8 ? randomStripPoint() : QPoint(between(0, 300), between(0, 60));
        const int roll = below(100);
        Qt::MouseButton button = roll < 70 ? Qt::LeftButton : Qt::MiddleButton;
        // The first 35 press the left button, or let it go if it is down, and the next 35 only
        // move. The last 30 let go one held button, looking for the left, then the middle, then
        // the right, and move if none is down.
        if (roll < 35) {
            if (held_ & button) {
                note(QStringLiteral("%1 release at %2").arg(buttonName(button), describePoint(at)));
                releaseTracked(button, at);
            } else {
                note(QStringLiteral("%1 press at %2").arg(buttonName(button), describePoint(at)));
                mouse(QEvent::MouseButtonPress, button, at);
            }
        } else if (roll < 70) {
            note(QStringLiteral("move to %1").arg(describePoint(at)));
            mouse(QEvent::MouseMove, Qt::NoButton, at);
        } else {
            button = held_ & Qt::LeftButton
                         ? Qt::LeftButton
                         : (held_ & Qt::MiddleButton ? Qt::MiddleButton : Qt::RightButton);
            if (held_ & button) {
                note(QStringLiteral("%1 release at %2").arg(buttonName(button), describePoint(at)));
                releaseTracked(button, at);
            } else {
                note(QStringLiteral("move to %1").arg(describePoint(at)));
                mouse(QEvent::MouseMove, Qt::NoButton, at);
            }
        }
    }

    void releaseTracked(Qt::MouseButton button, QPoint at) {
        mouse(QEvent::MouseButtonRelease, button, at);
    }

    bool armsOnScreen() const {
        const QRect arrows(form_.SpinButton1->mapToGlobal(QPoint(0, 0)), form_.SpinButton1->size());
        // All of the arrows must be on the screen. A hidden or minimised strip counts as being
        // there, so that mainInput() does not try to drag a window nobody can take hold of.
        return QRect(0, 0, ScreenWidth, ScreenHeight).contains(arrows) || !form_.isVisible() ||
               form_.isMinimized();
    }

    // The strip dragged by a visible bit of its caption bar until its left end is back on the
    // screen: three inputs.
    void dragStripBack() {
        auto* bar = form_.findChild<toolkit::CaptionBar*>();
        const QRect screen(0, 0, ScreenWidth, ScreenHeight);
        // The part of the caption bar to the right of the system-menu box that can be seen.
        // Pressing on the box itself would open the menu and not start a drag.
        const QRect caption =
            QRect(bar->mapToGlobal(QPoint(toolkit::CaptionBar::BarHeight, 0)),
                  QSize(bar->width() - toolkit::CaptionBar::BarHeight, bar->height()))
                .intersected(screen);
        // With no bit of the bar in sight there is nothing to take hold of, so the window is moved
        // directly.
        if (caption.isEmpty()) {
            note(QStringLiteral("the strip put back in its place, as a window manager would"));
            form_.move(0, 274);
            return;
        }
        const QPoint grab = caption.center();
        // The drag is the difference between a drawn place near the left edge and the present one.
        // From (-300, 50) to (20, 200) it is (320, 150), and the pointer moves by that much from
        // where it took hold.
        const QPoint delta = QPoint(between(0, 40), between(100, 400)) - form_.pos();
        note(QStringLiteral("left press on the caption bar at %1, to drag the strip back")
                 .arg(describePoint(grab)));
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, grab);
        QCoreApplication::processEvents();
        // Press, drag and release happen within one step, so the checks that step() makes at its
        // end are made by hand after the first two.
        afterInput();
        note(QStringLiteral("drag to %1").arg(describePoint(grab + delta)));
        mouse(QEvent::MouseMove, Qt::NoButton, grab + delta);
        QCoreApplication::processEvents();
        afterInput();
        note(QStringLiteral("left release at %1").arg(describePoint(grab + delta)));
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, grab + delta);
    }

    // A right press opens the menu wherever it lands on the strip.
    void rightPressInput() {
        // Put on the screen here already, so that the test for opening below looks at the point
        // mouse() will use.
        const QPoint at = onScreen(randomStripPoint());
        if (held_ & Qt::RightButton) {
            note(QStringLiteral("right release at %1").arg(describePoint(at)));
            mouse(QEvent::MouseButtonRelease, Qt::RightButton, at);
            return;
        }
        // With a button already down the press goes where that one went.
        const bool opens = stripTakesPointer() && !form_.PopupMenu1->isOpen() &&
                           held_ == Qt::NoButton && windowUnder(at) == form_.windowHandle();
        note(QStringLiteral("right press at %1").arg(describePoint(at)));
        mouse(QEvent::MouseButtonPress, Qt::RightButton, at);
        if (opens) {
            ++menuOpenings_;
            expect(form_.PopupMenu1->isOpen(),
                   QStringLiteral("a right press on the strip did not open the menu"));
        }
        // In the other 30 of 100 cases the right button stays down, and later inputs find it held.
        if (percent(70)) {
            QCoreApplication::processEvents();
            note(QStringLiteral("right release at %1").arg(describePoint(at)));
            mouse(QEvent::MouseButtonRelease, Qt::RightButton, at);
        }
    }

    // A left press on the caption bar's system-menu box: the system menu, run modally.
    void systemBoxInput() {
        if (!form_.isVisible() || form_.isMinimized()) {
            advanceInput();
            return;
        }
        auto* bar = form_.findChild<toolkit::CaptionBar*>();
        const QPoint at = bar->mapToGlobal(bar->systemMenuBox().center());
        note(QStringLiteral("left press on the system-menu box"));
        // The left button may still be down from an earlier input; it has to come up before it can
        // be pressed on the box.
        if (held_ & Qt::LeftButton) {
            releaseTracked(Qt::LeftButton, at);
            QCoreApplication::processEvents();
        }
        // Does not return until the menu has been answered: onLoop() is called from the menu's own
        // loop and gives the answer there.
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
    }

    void showAnewInput() {
        note(QStringLiteral("the strip hidden and shown anew"));
        const int before = showings_;
        // Told before the window is hidden, since the showing of the dialog that Show() brings
        // must find the model ready for it.
        model_.showAnew();
        form_.Hide();
        form_.Show();
        expect(showings_ == before + 1,
               QStringLiteral("showing the strip anew showed the about dialog %1 times")
                   .arg(showings_ - before));
    }

    // Leaves the program as a user walking away would: the menu closed, the buttons up, the
    // strip on the screen.
    void settle() {
        kind_ = "settle";
        // The menu comes first, because while open it would take the pointer events that follow.
        // The buttons go up next, and only then can a click end a window move that still holds the
        // mouse.
        if (form_.PopupMenu1->isOpen()) {
            note(QStringLiteral("Escape into the open menu"));
            key(form_.PopupMenu1->menu()->windowHandle(), Qt::Key_Escape, {});
        }
        if (held_ != Qt::NoButton) {
            note(QStringLiteral("release all buttons"));
            releaseAllButtons(onScreen(QPoint(2, 2)));
        }
        if (QWidget::mouseGrabber() != nullptr) {
            note(QStringLiteral("a click to end a window move"));
            mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 2));
            QCoreApplication::processEvents();
            mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(2, 2));
        }
        if (form_.isMinimized()) {
            note(QStringLiteral("restore the strip from the task bar"));
            model_.restore();
            form_.windowHandle()->showNormal();
        }
    }

    // The last input: quitting, one way or another.
    void quitInput() {
        kind_ = "quit";
        if (form_.PopupMenu1->isOpen()) {
            form_.PopupMenu1->menu()->hide();
        }
        releaseAllButtons(pointer_);
        if (form_.isMinimized()) {
            model_.restore();
            form_.windowHandle()->showNormal();
        }
        const int how = below(4);
        // The menu command is recorded as a choice, so that afterInput() finds it in both lists;
        // the other three ways only tell the model that the window closes. Both happen before the
        // event, as the dialog shown on quitting is answered before the event returns.
        if (how == 2) {
            chooseFromMenu(form_.Quit1);
        } else {
            model_.close();
        }
        switch (how) {
        case 0:
            note(QStringLiteral("quit with F12"));
            key(form_.windowHandle(), Qt::Key_F12, {});
            break;
        case 1:
            note(QStringLiteral("quit with Alt+F4"));
            key(form_.windowHandle(), Qt::Key_F4, Qt::AltModifier);
            break;
        case 2:
            note(QStringLiteral("menu command Quit1"));
            form_.Quit1->action()->trigger();
            break;
        default:
            note(QStringLiteral("the window closed"));
            form_.Close();
            break;
        }
    }

    // ---------------------------------------------------------------- keys

    void sendKeyRaw(QWindow* window, QEvent::Type type, int code, Qt::KeyboardModifiers mods,
                    bool autorep) {
        // A window that is gone or was never created gets no event; the call is simply dropped.
        if (window != nullptr) {
            qt_handleKeyEvent(window, type, code, mods, textFor(code, mods), autorep);
        }
    }

    void key(QWindow* window, int code, Qt::KeyboardModifiers mods, bool autorep = false,
             bool release = true) {
        // The press can destroy its window, as when it closes a popup. The QPointer then reads
        // null and the release is left out. Events are not processed here, so callers that depend
        // on their effects do that themselves.
        QPointer<QWindow> target(window);
        sendKeyRaw(window, QEvent::KeyPress, code, mods, autorep);
        if (release && target != nullptr) {
            sendKeyRaw(target, QEvent::KeyRelease, code, mods, autorep);
        }
    }

    // ---------------------------------------------------------------- around each input

    void beforeInput() { noteLostHold(); }

    // The arrows lose a held press when something else takes the mouse.
    void noteLostHold() {
        // A lost hold stays lost even when the strip gets the mouse back, until the release of the
        // left button clears it. This is called before and after inputs and before each clock
        // step, as the mouse may be taken at any of these points.
        if (model_.hold.active && !stripTakesPointer()) {
            model_.hold.lost = true;
        }
    }

    void afterInput() {
        noteLostHold();
        invariants_.afterInput(held_);
        // The menu ran what the driver chose, and nothing else: seen once the input is done,
        // as the item may run its handler before the menu says what it ran.
        if (drivenLevel_ == 0 && ranByMenu_ != chosenFromMenu_) {
            auto names = [](const std::vector<TMenuItem*>& items) {
                QStringList list;
                for (const TMenuItem* item : items) {
                    list << item->objectName();
                }
                return list.isEmpty() ? QStringLiteral("nothing") : list.join(QLatin1Char(' '));
            };
            fail(QStringLiteral("the menu ran %1, the input chose %2")
                     .arg(names(ranByMenu_), names(chosenFromMenu_)));
        }
        if (drivenLevel_ == 0) {
            ranByMenu_.clear();
            chosenFromMenu_.clear();
        }

        // The run's digest, to see that one seed always gives one run.
        const engine::EngineState& state = program_.state;
        // Each value is mixed in by an exclusive or and a multiplication that wraps at 64 bits, so
        // the order of the values counts. The multiplier is odd, so two digests that differ stay
        // different as long as the same values follow.
        for (const quint64 value :
             {quint64(state.Bpm), quint64(state.BeatCount), quint64(state.ColourIndex),
              quint64(program_.timers.nowMs()), quint64(showings_), quint64(held_.toInt())}) {
            digest_ = (digest_ ^ value) * 0x100000001b3ULL;
        }
        // The seven lamps' colours go in as well, so runs that agree in their counters but not in
        // what is on the screen can be told apart.
        for (int n = 1; n <= 7; ++n) {
            digest_ = (digest_ ^ form_.lamp(n)->BrushColor().rgb()) * 0x100000001b3ULL;
        }
    }

    // ---------------------------------------------------------------- state

    test::ProgramFixture& program_;
    ui::TForm1& form_;
    ui::TAbouttrelvane& about_;
    // The one source of chance for the whole run. Draws made only under a condition are fine, as
    // long as the condition itself replays.
    std::mt19937_64 rng_;
    RunLog log_;
    const char* kind_ = "other";
    // Read once, when the driver is made; changing the variable during a run has no effect.
    const bool tracing_ = qEnvironmentVariableIntValue("TEMPOLUMEN_MONKEY_TRACE") != 0;
    Trace trace_;
    // TEMPOLUMEN_MONKEY_DIGESTS=n prints the run's digest every n inputs, to find where two runs
    // of one seed part.
    const qint64 digestEvery_ = qEnvironmentVariableIntValue("TEMPOLUMEN_MONKEY_DIGESTS");
    // The number of full intervals at the last report, not the number of inputs.
    qint64 lastDigestReport_ = 0;
    // Counted from real Show events of the dialog, and compared before and after an input by
    // whoever gave it.
    int showings_ = 0;
    int menuOpenings_ = 0;
    int openMenuChoices_ = 0;
    bool quitting_ = false;
    int generation_ = 0;
    // The level of the nested loop now being answered, 0 while the input comes from the top level.
    int drivenLevel_ = 0;
    quint64 digest_ = 0xcbf29ce484222325ULL;

    // Where the last pointer event went, after mouse() had moved it onto the screen or clear of
    // the menu, the notice or OK's edge.
    QPoint pointer_;
    // Changed only in mouse(), so every press and release must pass through there for the driver's
    // view to stay true.
    Qt::MouseButtons held_;
    // Turns null by itself if the window is destroyed while a button is down; the pointer is then
    // routed by its place again.
    QPointer<QWindow> pressWindow_;
    // The input now given is a deliberate click on a menu item.
    bool deliberate_ = false;
    // Inside a showing of the about dialog: whether the inputs so far dismiss it.
    bool dismissalExpected_ = false;
    // The items the driver's input chose from the menu, and those the menu ran.
    std::vector<TMenuItem*> chosenFromMenu_;
    // Filled by the menu's triggered signal, which may come only after the item's handler is done.
    std::vector<TMenuItem*> ranByMenu_;

    // The order of these two counts: members are made in the order they are declared, and
    // invariants_ is given model_. Its callback writes to log_, which stands further up for the
    // same reason.
    Model model_;
    Invariants invariants_;
};

InputDriver::InputDriver(ProgramFixture& program, quint64 seed)
    : impl_(std::make_unique<Impl>(program, seed)) {}

// Defined here, where Impl is a complete type, as the unique_ptr needs that to delete it.
InputDriver::~InputDriver() = default;

QString InputDriver::run(qint64 inputs, End end) {
    return impl_->run(inputs, end);
}

quint64 InputDriver::digest() const {
    return impl_->digest();
}

} // namespace tempolumen::test::monkey
