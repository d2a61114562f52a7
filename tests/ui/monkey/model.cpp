/*
 * Predicts, on simulated time, what tempo, lamps, menu marks and window state should be after a
 * run of inputs. Key, menu and mouse events change plain fields, while advanceTo() moves the clock
 * and fires the beat and the held arrow's repeat as they fall due. Both timers take numbers from
 * one arming counter, which settles ties. Commands that show the dialog leave their remaining work
 * in after_ until dismissed() carries it out.
 */
#include "tests/ui/monkey/model.h"

#include "tests/ui/monkey/describe.h"
#include "toolkit/components/tmenuitem.h"
#include "ui/main_window/tform1.h"

#include <utility>
#include <vector>

namespace tempolumen::test::monkey {

using toolkit::TMenuItem;

namespace {

constexpr int StartBpm = 120;
// A held arrow steps 400 ms after the press, then every 100 ms.
constexpr int FirstRepeatMs = 400;
constexpr int RepeatMs = 100;
// Both bounds lie on the grid of 20 that starts at 120, so stepping lands on them exactly.
constexpr int MinBpm = 20;
constexpr int MaxBpm = 3000;
constexpr int Step = 20;
constexpr std::uint32_t Dark = 0x00000000;
// $00BBGGRR by colour index 1..4: red, green, yellow, and "Blue", drawn aqua.
constexpr std::array<std::uint32_t, 4> LitColour = {0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FFFF00};

// One row of a pattern: the lamps it darkens, the lamps it lights.
struct Row {
    // Lamps are numbered 1 to 7 here; beat() subtracts one to index the array.
    std::vector<int> dark;
    std::vector<int> lit;
};

// Written down here on their own, so that a wrong row in the program shows.
const std::vector<Row>& rowsFor(bool cool, bool back) {
    // The tables are static because beat() keeps references into them. The chases have seven rows
    // and the cool patterns five, so the same beat count picks different rows after a switch.
    static const std::vector<Row> chaseForward = {{{6}, {7}}, {{7}, {1}}, {{1}, {2}}, {{2}, {3}},
                                                  {{3}, {4}}, {{4}, {5}}, {{5}, {6}}};
    static const std::vector<Row> chaseBackward = {{{2}, {1}}, {{1}, {7}}, {{7}, {6}}, {{6}, {5}},
                                                   {{5}, {4}}, {{4}, {3}}, {{3}, {2}}};
    static const std::vector<Row> coolForward = {
        {{1, 7}, {4}}, {{4}, {3, 5}}, {{3, 5}, {2, 6}}, {{2, 6}, {1, 7}}, {{1, 7}, {}}};
    static const std::vector<Row> coolBackward = {
        {{4}, {1, 7}}, {{1, 7}, {2, 6}}, {{6, 2}, {3, 5}}, {{5, 3}, {4}}, {{4}, {}}};
    if (cool) {
        return back ? coolBackward : coolForward;
    }
    return back ? chaseBackward : chaseForward;
}

} // namespace

// The first beat comes one full interval after start, 500 ms at 120 bpm, and holds arming number
// 1.
Model::Model(const ui::TForm1& form, qint64 start)
    : now(start), bpm(StartBpm), interval(intervalFor(StartBpm)), form_(form) {
    lamps.fill(Dark);
    beatDue = now + interval;
    beatArmed = ++armings_;
}

std::uint16_t Model::intervalFor(int bpm) {
    // 60000 / bpm to the nearest integer, an exact half to the even neighbour, in integers.
    const int quotient = 60000 / bpm;
    // Comparing twice the remainder with bpm avoids fractions. At 320 bpm the quotient is 187 and
    // twice the remainder is 320, an exact half, so the odd 187 becomes 188; at 960 bpm 62.5 stays
    // at the even 62.
    const int twiceRest = 2 * (60000 % bpm);
    const bool up = twiceRest > bpm || (twiceRest == bpm && quotient % 2 != 0);
    return static_cast<std::uint16_t>(quotient + (up ? 1 : 0));
}

std::int16_t Model::indexOf(Colour colour) {
    switch (colour) {
    case Colour::Red:
        return 1;
    case Colour::Green:
        return 2;
    case Colour::Yellow:
        return 3;
    case Colour::Blue:
        return 4;
    case Colour::Random:
        break;
    }
    return 0;
}

void Model::tempo(int steps) {
    // Steps are taken singly, so a large request stops at the bound and each step past it is still
    // counted. The loop header moves the count towards zero, also after the continue.
    for (; steps != 0; steps += steps > 0 ? -1 : 1) {
        const int next = bpm + (steps > 0 ? Step : -Step);
        if (next < MinBpm || next > MaxBpm) {
            ++(next < MinBpm ? stepsBelowLowest : stepsAboveHighest);
            continue; // beyond a bound: nothing at all
        }
        bpm = next;
        const std::uint16_t period = intervalFor(bpm);
        // Near the top, neighbouring tempos share a period: 2980 and 3000 bpm both round to 20 ms,
        // so that step leaves the pending beat alone.
        if (period != interval) {
            // A new period starts the beat anew; the same one keeps its phase.
            interval = period;
            beatDue = now + interval;
            beatArmed = ++armings_;
        }
    }
}

void Model::advanceTo(qint64 target) {
    // The driven clock fires what falls due in time order; of two due at once, the one armed
    // first.
    for (;;) {
        // A lost hold stays active until the release but no longer repeats.
        const bool repeatDue = hold.active && !hold.lost && hold.due <= target;
        const bool beatIsDue = beatDue <= target;
        if (!repeatDue && !beatIsDue) {
            break;
        }
        // With the start at 0 and a press at 100, beat and first repeat both fall at 500. The beat
        // was armed earlier, so it runs first; the repeat then raises the tempo to 140 and re-arms
        // the beat for 929.
        const bool repeatFirst = repeatDue && (!beatIsDue || hold.due < beatDue ||
                                               (hold.due == beatDue && hold.armed < beatArmed));
        if (repeatFirst) {
            // The clock must stand at the due time before the handler runs, because tempo() and
            // arrowRepeat() count new due times from it.
            now = hold.due;
            arrowRepeat();
        } else {
            now = beatDue;
            beatDue += interval;
            beat();
        }
    }
    now = target;
}

void Model::arrowRepeat() {
    if (hold.first) {
        hold.first = false; // from now on every 100 ms, on a timer of its own
        hold.due = now + RepeatMs;
        hold.armed = ++armings_;
    } else {
        hold.due += RepeatMs;
    }
    // The repeat keeps ticking while the pointer is off the pressed half and merely skips the
    // step, so coming back resumes the same rhythm.
    if (hold.over) {
        tempo(hold.half == Half::Up ? 1 : -1);
    }
}

void Model::press(Half half) {
    // Pressing does not step the tempo; steps come from the repeats or from a release over the
    // same half.
    hold = Hold{true, half, true, true, now + FirstRepeatMs, ++armings_, false};
}

void Model::beat() {
    if (colour == Colour::Random) {
        // One draw per beat, made before the row is used, keeps the random sequence in line with
        // the number of beats.
        colourIndex = static_cast<std::int16_t>(random_.draw(4) + 1);
    }
    const std::vector<Row>& rows = rowsFor(cool, back);
    const auto length = static_cast<std::int32_t>(rows.size());
    // The count starts at 1, so the first forward chase beat uses the second row: lamp 7 goes dark
    // and lamp 1 lights.
    const Row& row = rows[static_cast<std::size_t>(beatCount % length)];
    for (const int lamp : row.dark) {
        lamps[static_cast<std::size_t>(lamp - 1)] = Dark;
    }
    if (colourIndex >= 1 && colourIndex <= 4) {
        for (const int lamp : row.lit) {
            lamps[static_cast<std::size_t>(lamp - 1)] =
                LitColour[static_cast<std::size_t>(colourIndex - 1)];
        }
    }
    ++beatCount;
}

KeyEffect Model::effectOf(int code, Qt::KeyboardModifiers mods) const {
    KeyEffect effect;
    // Modifiers outside this mask do not stop a shortcut from matching.
    const Qt::KeyboardModifiers state = mods & ShiftCtrlAlt;
    if (state == Qt::NoModifier) {
        TMenuItem* const byKey[] = {form_.Red1,      form_.Green1, form_.Yellow1, form_.Blue1,
                                    form_.Ran,       form_.Cool,   form_.Back1,   form_.stp,
                                    form_.Minimize1, form_.About1, nullptr,       form_.Quit1};
        // The table is indexed by distance from F1; F11 has no item and falls through to the
        // checks below.
        if (code >= Qt::Key_F1 && code <= Qt::Key_F12 && byKey[code - Qt::Key_F1] != nullptr) {
            effect.item = byKey[code - Qt::Key_F1];
            return effect;
        }
    }
    if (state == Qt::AltModifier && code == Qt::Key_F4) {
        effect.close = true;
        return effect;
    }
    // Returning here keeps Alt+Space from also counting as the Space step below.
    if (state == Qt::AltModifier && code == Qt::Key_Space) {
        effect.systemMenu = true;
        return effect;
    }
    const QString text = textFor(code, mods);
    if (text.size() == 1) {
        if (text[0] == QChar(24)) {
            effect.tempo -= 1; // Ctrl+X
        } else if (text[0] == QChar(25)) {
            effect.tempo += 1; // Ctrl+Y
        }
    }
    if (code == Qt::Key_Up || code == Qt::Key_Space) {
        effect.tempo += 1;
    } else if (code == Qt::Key_Down) {
        effect.tempo -= 1;
    }
    return effect;
}

void Model::choose(TMenuItem* item) {
    auto fixed = [this](Colour chosen) {
        colour = chosen;
        colourIndex = indexOf(chosen);
    };
    if (item == form_.Red1) {
        fixed(Colour::Red);
    } else if (item == form_.Green1) {
        fixed(Colour::Green);
    } else if (item == form_.Yellow1) {
        fixed(Colour::Yellow);
    } else if (item == form_.Blue1) {
        fixed(Colour::Blue);
    } else if (item == form_.Ran) {
        colour = Colour::Random; // the count's colour stays until the next beat draws one
    } else if (item == form_.Cool || item == form_.Back1) {
        (item == form_.Cool ? cool : back) = !(item == form_.Cool ? cool : back);
        lamps.fill(Dark);
    } else if (item == form_.stp) {
        // The style changes at once, but with the strip shown the mark follows only in
        // dismissed().
        onTopStyle = !onTopMark;
        if (stripShown) {
            stripShown = false; // the old window leaves the screen; the new one waits for OnShow
            showDialog(After::StayOnTop);
        } else {
            onTopMark = onTopStyle;
        }
    } else if (item == form_.Minimize1) {
        minimised = minimised || stripShown;
    } else if (item == form_.About1) {
        showDialog(After::Nothing);
    } else if (item == form_.Quit1) {
        close();
    }
}

void Model::showAnew() {
    stripShown = false;
    showDialog(After::ShownAnew);
}

void Model::restore() {
    minimised = false;
}

void Model::close() {
    showDialog(After::Quit);
}

void Model::showDialog(After after) {
    dialogUp = true;
    after_ = after;
}

void Model::dismissed() {
    dialogUp = false;
    // Taking the pending action and resetting it together means it is carried out only once.
    switch (std::exchange(after_, After::Nothing)) {
    case After::StayOnTop:
        stripShown = true;
        minimised = false; // the new window comes in its normal state
        onTopMark = onTopStyle;
        break;
    case After::ShownAnew:
        stripShown = true;
        break;
    case After::Quit:
        ended = true;
        break;
    case After::Nothing:
        break;
    }
}

Half Model::halfAt(QPoint local) const {
    const int w = form_.SpinButton1->width();
    const int h = form_.SpinButton1->height();
    if (local.x() < 0 || local.x() >= w || local.y() < 0 || local.y() >= h) {
        return Half::None;
    }
    // With a height of 25 the split is at 11: rows 0 to 10 are Up, 11 to 24 Down.
    return local.y() >= h / 2 - 1 ? Half::Down : Half::Up;
}

bool Model::over(Half half, QPoint local) const {
    const int w = form_.SpinButton1->width();
    const int h = form_.SpinButton1->height();
    if (local.x() < 0 || local.x() >= w) {
        return false;
    }
    // The split row counts as over either half, unlike in halfAt(), which gives it to Down alone.
    return half == Half::Up ? local.y() >= 0 && local.y() <= h / 2 - 1
                            : local.y() >= h / 2 - 1 && local.y() < h;
}

} // namespace tempolumen::test::monkey
