/*
 * Judges the program after an input in two passes: first its values against the model's, then
 * rules that need no model. same() phrases a mismatch and passes it through expect() to the fail_
 * callback. A failed check does not stop the ones after it, save that a clock mismatch ends the
 * first pass. Error boxes and warnings gather in lists outside this class, which the second pass
 * empties once it has looked at them.
 */
#include "tests/ui/monkey/invariants.h"

#include "tests/support/program_fixture.h"
#include "tests/ui/monkey/describe.h"
#include "tests/ui/monkey/model.h"
#include "tests/ui/monkey/warnings.h"
#include "toolkit/base/colours.h"
#include "toolkit/components/timage.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/components/ttimer.h"
#include "ui/about_dialog/tabouttrelvane.h"
#include "ui/main_window/tform1.h"

#include <QAction>
#include <QApplication>

namespace tempolumen::test::monkey {

using toolkit::TMenuItem;

namespace {

QString shown(bool value) {
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}
QString shown(qint64 value) {
    return QString::number(value);
}
QString shown(const QString& value) {
    return QStringLiteral("\"%1\"").arg(value);
}
// Indexed by the enumerator's value, so the names must stand in the order of Colour: Blue is 3,
// Random 4.
QString shown(Colour colour) {
    static const char* const names[] = {"Red", "Green", "Yellow", "Blue", "Random"};
    return QString::fromLatin1(names[static_cast<int>(colour)]);
}
QString shown(Half half) {
    static const char* const names[] = {"none", "upper", "lower"};
    return QString::fromLatin1(names[static_cast<int>(half)]);
}
// Lamp 1 comes first. Each value is padded to eight hex digits, so 0xFFFF reads $0000FFFF.
QString shown(const Model::Lamps& lamps) {
    QStringList values;
    for (const std::uint32_t value : lamps) {
        values << QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
    }
    return values.join(QLatin1Char(' '));
}

// Random is what remains when none of the four fixed colours is checked, so a menu with no colour
// mark also reads as Random here; the count in checkAlways() tells the two apart.
Colour markedColour(const ui::TForm1& form) {
    return form.Red1->Checked()      ? Colour::Red
           : form.Green1->Checked()  ? Colour::Green
           : form.Yellow1->Checked() ? Colour::Yellow
           : form.Blue1->Checked()   ? Colour::Blue
                                     : Colour::Random;
}

} // namespace

// The form, the dialog and the model are held by reference, so they must outlive this object.
Invariants::Invariants(ProgramFixture& program, const Model& model, Fail fail)
    : program_(program), form_(program.form()), about_(program.about()), model_(model),
      fail_(std::move(fail)) {}

// Hands the verdict back so that a caller can stop when further comparisons would mean nothing.
bool Invariants::expect(bool condition, const QString& what) {
    if (!condition) {
        fail_(what);
    }
    return condition;
}

// Both values must have one type T, and a plain int would fit the bool and qint64 overloads of
// shown() equally well, hence the casts to qint64 at the calls. The three texts go in with a
// single arg() call, so a "%1" inside a value is not taken for a placeholder.
template <typename T> bool Invariants::same(const QString& what, const T& program, const T& model) {
    return expect(
        program == model,
        QStringLiteral("%1 is %2, the model says %3").arg(what, shown(program), shown(model)));
}

void Invariants::checkDialogUp(const QString& when) {
    expect(about_.isVisible(),
           QStringLiteral("the modal dialog is not on the screen (%1)").arg(when));
    // A hidden strip passes too: a Stay On Top change takes it off the screen while the dialog is
    // up.
    expect(!form_.isVisible() || !form_.isEnabled(),
           QStringLiteral("the strip takes input while the dialog is up (%1)").arg(when));
    expect(!form_.PopupMenu1->isOpen(),
           QStringLiteral("the menu is open over the modal dialog (%1)").arg(when));
}

void Invariants::afterInput(Qt::MouseButtons held) {
    compareWithModel();
    checkAlways(held);
}

void Invariants::compareWithModel() {
    const engine::EngineState& state = program_.state;
    const Model& m = model_;
    // The clock is the driver's; if it disagrees, nothing else can be compared.
    if (!same(QStringLiteral("the clock"), qint64(program_.timers.nowMs()), m.now)) {
        return;
    }

    same(QStringLiteral("the tempo"), qint64(state.Bpm), qint64(m.bpm));
    // Held against the model's tempo, not state.Bpm, so a caption left behind by a tempo change
    // shows up by itself.
    same(QStringLiteral("the readout"), form_.Panel2->Caption(), QString::number(m.bpm));
    same(QStringLiteral("the beat period"), qint64(form_.Timer1->Interval()), qint64(m.interval));
    same(QStringLiteral("the beat timer running"), form_.Timer1->running(), true);
    // An equal period is not enough: a timer restarted without cause keeps its interval but moves
    // its next due time.
    same(QStringLiteral("the next beat's time"),
         qint64(program_.timers.dueOf(form_.Timer1->timerId())), m.beatDue);

    same(QStringLiteral("BeatCount"), qint64(state.BeatCount), qint64(m.beatCount));
    same(QStringLiteral("ColourIndex"), qint64(state.ColourIndex), qint64(m.colourIndex));
    Model::Lamps lamps{};
    for (int n = 1; n <= 7; ++n) {
        lamps[static_cast<std::size_t>(n - 1)] =
            toolkit::valueFromColour(form_.lamp(n)->BrushColor());
    }
    same(QStringLiteral("the row of lamps (1 to 7)"), lamps, m.lamps);

    same(QStringLiteral("the checked colour"), markedColour(form_), m.colour);
    same(QStringLiteral("the CoolEffect mark"), form_.Cool->Checked(), m.cool);
    same(QStringLiteral("the Backwards mark"), form_.Back1->Checked(), m.back);
    same(QStringLiteral("the Stay On Top mark"), form_.stp->Checked(), m.onTopMark);

    // Style and mark are compared apart because they can differ for a while: with the strip shown,
    // the model changes the style at once and the mark when the dialog is dismissed.
    same(QStringLiteral("the strip staying on top"),
         form_.FormStyle() == toolkit::TFormStyle::fsStayOnTop, m.onTopStyle);
    same(QStringLiteral("the strip's stay-on-top window flag"),
         form_.windowFlags().testFlag(Qt::WindowStaysOnTopHint), m.onTopStyle);
    same(QStringLiteral("the strip on the screen"), form_.isVisible(), m.stripShown);
    if (m.stripShown) {
        same(QStringLiteral("the strip minimised"), form_.isMinimized(), m.minimised);
        same(QStringLiteral("the strip enabled"), form_.isEnabled(), !m.dialogUp);
    }
    same(QStringLiteral("the about dialog on the screen"), about_.isVisible(), m.dialogUp);
    same(QStringLiteral("the program ended"), toolkit::TApplication::instance()->Terminated(),
         m.ended);

    // A live hold must show its half pressed even when the pointer has slid off it, since
    // hold.over plays no part here. Once the hold is lost, the comparison is left out.
    if (m.hold.active && !m.hold.lost) {
        same(QStringLiteral("the arrow held down"), form_.SpinButton1->pressedHalf(), m.hold.half);
    }
}

void Invariants::checkAlways(Qt::MouseButtons held) {
    // One colour item checked, and the menu shows every mark as the item holds it.
    const int colourMarks = int(form_.Red1->Checked()) + int(form_.Green1->Checked()) +
                            int(form_.Yellow1->Checked()) + int(form_.Blue1->Checked()) +
                            int(form_.Ran->Checked());
    expect(colourMarks == 1, QStringLiteral("%1 colour items are checked").arg(colourMarks));
    for (TMenuItem* item : form_.PopupMenu1->items()) {
        if (!item->isSeparator()) {
            expect(item->action()->isChecked() == item->Checked(),
                   QStringLiteral("the menu shows %1's mark otherwise").arg(item->objectName()));
        }
    }

    if (about_.inModalShowing()) {
        checkDialogUp(QStringLiteral("after an input inside it"));
    } else if (form_.isVisible() && !form_.isMinimized() &&
               QApplication::activePopupWidget() == nullptr) {
        // The model's key effects assume that the arrows have the focus. It is checked only while
        // the strip is visible and not minimised, with neither the dialog nor a popup up.
        expect(form_.focusWidget() == form_.SpinButton1,
               QStringLiteral("the arrow buttons lost the keyboard focus (to %1; active window %2)")
                   .arg(describeWidget(form_.focusWidget()),
                        describeWidget(QApplication::activeWindow())));
    }
    // isVisibleTo() answers as if the panel itself were shown, so the check also works while the
    // dialog is hidden. Equal answers mean both frames or neither.
    expect(about_.ProgramIcon->isVisibleTo(about_.Panel1) !=
               about_.Image2->isVisibleTo(about_.Panel1),
           QStringLiteral("the turning icon shows both frames or neither"));

    // The arrows hold a press only while the left button is down.
    if (!(held & Qt::LeftButton)) {
        expect(form_.SpinButton1->pressedHalf() == Half::None,
               QStringLiteral("an arrow stays pressed with the mouse button up"));
    }

    expect(program_.errors.isEmpty(),
           QStringLiteral("an error box: %1").arg(program_.errors.join(QStringLiteral(" | "))));
    // The report above is already built. Clearing keeps this input's errors from being reported
    // again after the next one.
    program_.errors.clear();
    if (!unexpectedMessages().isEmpty()) {
        fail_(
            QStringLiteral("a warning: %1").arg(unexpectedMessages().join(QStringLiteral(" | "))));
        unexpectedMessages().clear();
    }
}

} // namespace tempolumen::test::monkey
