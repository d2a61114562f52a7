/*
 * Holds what one run shares and checks the program after its inputs. give() picks a weighted input
 * and runs it under its kind; the input records itself through note() and acts on the program,
 * with the model following. afterInput() then runs the invariants, compares what the menu ran with
 * what the driver chose, and folds the state into the digest. drivenLevel tells these steps
 * whether they run inside a nested event loop.
 */
#include "tests/ui/monkey/session.h"

#include "engine/engine_state.h"
#include "tests/support/program_fixture.h"
#include "tests/ui/monkey/describe.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/forms/caption_bar.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QWindow>

namespace tempolumen::test::monkey {

using toolkit::TMenuItem;

// Members are built in the order the header declares them: model has to stay ahead of invariants
// and mouse, which are handed it.
Session::Session(ProgramFixture& program, quint64 seed)
    : program(program), form(program.form()), about(program.about()), dice(seed), log(seed),
      trace(program), model(program.form(), program.timers.nowMs()),
      invariants(program, model, [this](const QString& what) { fail(what); }),
      mouse(program, model) {
    // What the menu runs, to hold against what the driver meant its input to choose.
    connect(form.PopupMenu1->menu(), &QMenu::triggered, this, [this](QAction* action) {
        for (TMenuItem* item : form.PopupMenu1->items()) {
            if (item->action() == action && !item->isSeparator()) {
                ranByMenu_.push_back(item);
            }
        }
    });
    if (tracing) {
        qApp->installEventFilter(this); // sees the dialog's events too
    } else {
        about.installEventFilter(this);
    }
}

bool Session::eventFilter(QObject* watched, QEvent* event) {
    // Counted whichever object the filter sits on, as the application's filter also sees the
    // dialog's events.
    if (watched == &about && event->type() == QEvent::Show) {
        ++showings;
    }
    if (tracing) {
        trace.event(watched, event, this);
    }
    // The filter only watches: true here would keep the event from its receiver.
    return false;
}

void Session::note(const QString& what) {
    const QString& line = log.note(what, kind, drivenLevel > 0);
    if (tracing) {
        trace.input(line);
    }
}

bool Session::expect(bool condition, const QString& what) {
    if (!condition) {
        fail(what);
    }
    return condition;
}

void Session::give(const std::vector<Weighted>& choices) {
    int total = 0;
    for (const Weighted& choice : choices) {
        total += choice.weight;
    }
    // With weights 60, 30 and 10, a roll of 75 passes the first, leaves 15, and lands on the
    // second. A weight of 0 is never picked.
    int roll = dice.below(total);
    for (const Weighted& choice : choices) {
        if (roll < choice.weight) {
            // Put back afterwards, because an input may be given from inside another one.
            const char* outer = kind;
            kind = choice.kind;
            choice.input();
            kind = outer;
            return;
        }
        roll -= choice.weight;
    }
}

void Session::advance(int ms) {
    mouse.noteLostHold();
    // The target is worked out before the timers move; the other way round, nowMs() would already
    // hold the step and the model would go ms too far.
    model.advanceTo(program.timers.nowMs() + ms);
    program.timers.advance(ms);
}

void Session::advanceInput() {
    const int ms = dice.below(10) < 7 ? dice.between(1, 120) : dice.between(1, 700);
    note(QStringLiteral("advance the clock %1 ms").arg(ms));
    advance(ms);
}

void Session::chooseFromMenu(TMenuItem* item) {
    if (item != nullptr) {
        if (form.PopupMenu1->isOpen()) {
            ++openMenuChoices;
        }
        chosenFromMenu_.push_back(item);
        model.choose(item);
    }
}

QWindow* Session::keyboardWindow() const {
    if (about.isVisible()) {
        return about.windowHandle();
    }
    if (form.isVisible() && !form.isMinimized()) {
        return form.windowHandle();
    }
    return nullptr;
}

bool Session::ownMoveTakes(const QWidget& window, int code, Qt::KeyboardModifiers mods) {
    const QWidget* grabber = QWidget::mouseGrabber();
    // With no grabber the cast gives null and the test stops there, before grabber->window() is
    // reached.
    if (qobject_cast<const toolkit::CaptionBar*>(grabber) == nullptr ||
        grabber->window() != &window || (mods & ShiftCtrlAlt) != Qt::NoModifier) {
        return false;
    }
    return code == Qt::Key_Left || code == Qt::Key_Right || code == Qt::Key_Up ||
           code == Qt::Key_Down || code == Qt::Key_Return || code == Qt::Key_Enter ||
           code == Qt::Key_Escape;
}

QPoint Session::randomStripPoint() {
    // The lamp is drawn even when another target wins, so each call makes the same number of
    // draws.
    QWidget* targets[] = {form.lamp(dice.between(1, 7)),
                          form.Panel1,
                          form.Panel2,
                          form.SpinButton1,
                          form.clientArea(),
                          form.findChild<toolkit::CaptionBar*>()};
    QWidget* target = targets[dice.below(6)];
    QPoint local(dice.between(0, target->width() - 1), dice.between(0, target->height() - 1));
    if (target == targets[5] && local.x() < toolkit::CaptionBar::BarHeight) {
        // Shifted rather than drawn again: an x of 5 becomes BarHeight + 5.
        local.rx() += toolkit::CaptionBar::BarHeight; // not the system-menu box
    }
    return target->mapToGlobal(local);
}

void Session::afterInput() {
    mouse.noteLostHold();
    invariants.afterInput(mouse.held());
    // The menu ran what the driver chose, and nothing else: seen once the input is done, as the
    // item may run its handler before the menu says what it ran.
    if (drivenLevel == 0 && ranByMenu_ != chosenFromMenu_) {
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
    // Inside a nested loop both lists are kept, so that a choice made there is compared once the
    // outermost input is done. They are compared in order, so the same items run in another order
    // also fail.
    if (drivenLevel == 0) {
        ranByMenu_.clear();
        chosenFromMenu_.clear();
    }

    const engine::EngineState& state = program.state;
    for (const quint64 value :
         {quint64(state.Bpm), quint64(state.BeatCount), quint64(state.ColourIndex),
          quint64(program.timers.nowMs()), quint64(showings), quint64(mouse.held().toInt())}) {
        // Unsigned arithmetic wraps on overflow, as a hash may. Each step builds on the last, so
        // the order of the values counts: digests compare only between runs that fold the same
        // values in the same order.
        digest = (digest ^ value) * 0x100000001b3ULL;
    }
    for (int n = 1; n <= 7; ++n) {
        digest = (digest ^ form.lamp(n)->BrushColor().rgb()) * 0x100000001b3ULL;
    }
}

} // namespace tempolumen::test::monkey
