/*
 * Runs a whole monkey session: step after step gives one main input, lets the event loop catch up
 * and checks the result, until the log has counted enough inputs or a check has failed. The input
 * families, the dialog's answers and the watch on nested loops are all built over one Session, so
 * they share its dice, model, mouse, log and digest. A family may insist on its own input;
 * otherwise the mixes of all families are pooled for one pick. A run that has not failed ends with
 * one more step, which either tidies up or quits.
 */
#include "tests/ui/monkey/input_driver.h"

#include "tests/support/program_fixture.h"
#include "tests/ui/monkey/arrow_inputs.h"
#include "tests/ui/monkey/clock_inputs.h"
#include "tests/ui/monkey/dialog_inputs.h"
#include "tests/ui/monkey/key_inputs.h"
#include "tests/ui/monkey/key_sender.h"
#include "tests/ui/monkey/menu_inputs.h"
#include "tests/ui/monkey/nested_loops.h"
#include "tests/ui/monkey/pointer_inputs.h"
#include "tests/ui/monkey/session.h"
#include "tests/ui/monkey/window_inputs.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/forms/tapplication.h"
#include "ui/main_window/tform1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QStringList>
#include <QWindow>

#include <functional>
#include <vector>

namespace tempolumen::test::monkey {

class InputDriver::Impl {
public:
    Impl(ProgramFixture& program, quint64 seed)
        : session_(program, seed), clock_(session_), menu_(session_), keys_(session_, menu_),
          arrows_(session_), pointer_(session_), window_(session_), dialog_(session_),
          loops_(session_, dialog_) {}

    // The loop is bounded by the log's count, not by its own turns. A step during which the count
    // rises by several uses up several of the inputs asked for, so the total can end above
    // `inputs`.
    QString run(qint64 inputs, End end) {
        RunLog& log = session_.log;
        QElapsedTimer clock;
        clock.start();
        // The model starts where start-up leaves the program.
        session_.invariants.afterInput(session_.mouse.held());
        // The log is asked between steps, so a step that fails a check still finishes. Settling
        // and quitting are then skipped, which leaves the program as the failing step left it.
        while (log.count() < inputs && !log.failed()) {
            step([this] { mainInput(); });
        }
        if (!log.failed() && end == End::Stay) {
            step([this] { settle(); });
        }
        if (!log.failed() && end == End::Quit) {
            // Set before the step because it lifts the bans that hold during the run: until then
            // randomKey alters F12 and Alt+F4, and commandItems leaves out Quit1.
            session_.quitting = true;
            // Quitting must show the dialog exactly once, whichever way is thrown: with 7 showings
            // before, 8 must stand afterwards.
            const int before = session_.showings;
            step([this] { quitInput(); });
            session_.expect(session_.showings == before + 1,
                            QStringLiteral("quitting showed the about dialog %1 times")
                                .arg(session_.showings - before));
            session_.expect(toolkit::TApplication::instance()->Terminated(),
                            QStringLiteral("quitting did not end the program"));
        }
        qInfo("monkey: %lld inputs (%d about dialog showings, %d menu openings, %d items chosen in "
              "the open menu, %d steps asked below the lowest tempo and %d above the highest) in "
              "%lld ms, run digest %016llx",
              log.count(), session_.showings, session_.menuOpenings, session_.openMenuChoices,
              session_.model.stepsBelowLowest, session_.model.stepsAboveHighest, clock.elapsed(),
              static_cast<unsigned long long>(session_.digest));
        if (qEnvironmentVariableIntValue("TEMPOLUMEN_MONKEY_MIX") != 0) {
            for (const auto& [kind, count] : log.tally()) {
                qInfo("monkey:   %7lld %s", count, qPrintable(kind));
            }
        }
        return log.report();
    }

    quint64 digest() const { return session_.digest; }

    // Both counts are the model's, so the answer covers the inputs given up to the call. If both
    // are zero the two phrases are joined with "nor"; if one is not, only the other bound is
    // named.
    QString boundsMissed() const {
        const Model& model = session_.model;
        QStringList missed;
        if (model.stepsBelowLowest == 0) {
            missed << QStringLiteral("a step below the lowest tempo");
        }
        if (model.stepsAboveHighest == 0) {
            missed << QStringLiteral("a step above the highest tempo");
        }
        if (missed.isEmpty()) {
            return {};
        }
        return QStringLiteral("seed %1: in %2 inputs the monkey never asked for %3")
            .arg(session_.log.seed())
            .arg(session_.log.count())
            .arg(missed.join(QStringLiteral(" nor ")));
    }

private:
    // Runs one top-level input with a watch on any nested event loop it opens, lets the event
    // loop catch up as it would before the user's next move, then checks.
    void step(const std::function<void()>& input) {
        session_.mouse.noteLostHold();
        // The watch has to be on before the input, since a modal dialog opened by it keeps the
        // call from returning until it is answered. It stays on while the pending events run,
        // because they can open a nested loop as well.
        loops_.arm();
        input();
        QCoreApplication::processEvents();
        loops_.disarm();
        session_.afterInput();
        // Integer division numbers the blocks of inputs, so a step that crosses a boundary reports
        // once, at its end. With a report every 100, counts of 99 and then 103 fall in blocks 0
        // and 1, and the report comes at 103. Zero, which is also what an unset variable gives,
        // turns the reports off and is tested first because it is the divisor.
        if (digestEvery_ > 0 && session_.log.count() / digestEvery_ != lastDigestReport_) {
            lastDigestReport_ = session_.log.count() / digestEvery_;
            qInfo("monkey: digest %016llx after input #%lld",
                  static_cast<unsigned long long>(session_.digest), session_.log.count());
        }
    }

    // A family that insists on an input has it; otherwise one from the whole mix, by weight.
    void mainInput() {
        // Drops the kind left by the step before, so that an input which sets none is not tallied
        // under the wrong name.
        session_.kind = "other";
        const std::vector<InputFamily*> families = {&clock_,   &keys_, &arrows_,
                                                    &pointer_, &menu_, &window_};
        // The order is a precedence: the first family to give an input ends the turn and the later
        // ones are not asked. Since asking can throw dice, reordering the list changes what a seed
        // produces.
        for (InputFamily* family : families) {
            if (family->preempt()) {
                return;
            }
        }
        std::vector<Weighted> choices;
        for (InputFamily* family : families) {
            for (Weighted& choice : family->mix()) {
                choices.push_back(std::move(choice));
            }
        }
        session_.give(choices);
    }

    // Leaves the program as a user walking away would: the menu closed, the buttons up, the
    // strip on the screen.
    void settle() {
        ui::TForm1& form = session_.form;
        MouseSender& mouse = session_.mouse;
        session_.kind = "settle";
        // The menu goes first, because an open popup would take the mouse events sent further
        // down.
        if (form.PopupMenu1->isOpen()) {
            session_.note(QStringLiteral("Escape into the open menu"));
            sendKey(form.PopupMenu1->menu()->windowHandle(), Qt::Key_Escape, {});
        }
        if (mouse.held() != Qt::NoButton) {
            session_.note(QStringLiteral("release all buttons"));
            mouse.releaseAll(MouseSender::onScreen(QPoint(2, 2)));
        }
        // A window move can hold the mouse grab with no button down, so letting the buttons go is
        // not enough. A full click ends it, with pending events processed between press and
        // release.
        if (QWidget::mouseGrabber() != nullptr) {
            session_.note(QStringLiteral("a click to end a window move"));
            mouse.send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 2));
            QCoreApplication::processEvents();
            mouse.send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(2, 2));
        }
        if (form.isMinimized()) {
            session_.note(QStringLiteral("restore the strip from the task bar"));
            session_.model.restore();
            form.windowHandle()->showNormal();
        }
    }

    // The last input: quitting, one way or another.
    void quitInput() {
        ui::TForm1& form = session_.form;
        session_.kind = "quit";
        if (form.PopupMenu1->isOpen()) {
            form.PopupMenu1->menu()->hide();
        }
        session_.mouse.releaseAll(session_.mouse.where());
        if (form.isMinimized()) {
            session_.model.restore();
            form.windowHandle()->showNormal();
        }
        // Only way 2 is a menu choice to the model; the other three are a close. The model is told
        // before the switch, because the dialog that quitting shows runs its loop inside the calls
        // below.
        const int how = session_.dice.below(4);
        if (how == 2) {
            session_.chooseFromMenu(form.Quit1);
        } else {
            session_.model.close();
        }
        switch (how) {
        case 0:
            session_.note(QStringLiteral("quit with F12"));
            sendKey(form.windowHandle(), Qt::Key_F12, {});
            break;
        case 1:
            session_.note(QStringLiteral("quit with Alt+F4"));
            sendKey(form.windowHandle(), Qt::Key_F4, Qt::AltModifier);
            break;
        case 2:
            session_.note(QStringLiteral("menu command Quit1"));
            form.Quit1->action()->trigger();
            break;
        default:
            session_.note(QStringLiteral("the window closed"));
            form.Close();
            break;
        }
    }

    // Declared first, so that it is built before the input classes below and destroyed after them,
    // as they are constructed from it. For the same reason menu_ stands before keys_ and dialog_
    // before loops_.
    Session session_;
    ClockInputs clock_;
    MenuInputs menu_;
    KeyInputs keys_;
    ArrowInputs arrows_;
    PointerInputs pointer_;
    WindowInputs window_;
    DialogInputs dialog_;
    NestedLoops loops_;
    // TEMPOLUMEN_MONKEY_DIGESTS=n prints the run's digest every n inputs, to find where two runs
    // of one seed part.
    const qint64 digestEvery_ = qEnvironmentVariableIntValue("TEMPOLUMEN_MONKEY_DIGESTS");
    // The number of the last block reported, not a count of inputs. Starting at 0 puts the first
    // report where the count reaches digestEvery_.
    qint64 lastDigestReport_ = 0;
};

InputDriver::InputDriver(ProgramFixture& program, quint64 seed)
    : impl_(std::make_unique<Impl>(program, seed)) {}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
InputDriver::~InputDriver() = default;

QString InputDriver::run(qint64 inputs, End end) {
    return impl_->run(inputs, end);
}

quint64 InputDriver::digest() const {
    return impl_->digest();
}

QString InputDriver::boundsMissed() const {
    return impl_->boundsMissed();
}

} // namespace tempolumen::test::monkey
