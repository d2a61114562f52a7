#include "tests/ui/monkey/model.h"

#include "engine/tempo_control.h"
#include "tests/ui/monkey/describe.h"
#include "toolkit/components/tmenuitem.h"
#include "ui/main_window/tform1.h"

#include <algorithm>

namespace tempolumen::test::monkey {

using toolkit::TMenuItem;
using toolkit::TSpinButton;

Model::Model(const ui::TForm1& form, int bpm) : bpm(bpm), form_(form) {
    resyncMarks();
}

void Model::tempo(int steps) {
    for (; steps > 0; --steps) {
        bpm = std::min<int>(engine::MaxBpm, bpm + engine::BpmStep);
    }
    for (; steps < 0; ++steps) {
        bpm = std::max<int>(engine::MinBpm, bpm - engine::BpmStep);
    }
}

void Model::holdUntil(qint64 target) {
    if (!hold.active) {
        return;
    }
    while (hold.due <= target) {
        const qint64 tick = hold.due;
        hold.due = tick + TSpinButton::RepeatMs;
        hold.first = false;
        if (hold.over && !hold.lost) {
            tempo(hold.half == Half::Up ? 1 : -1);
        }
    }
}

void Model::resyncMarks() {
    colour = form_.Red1->Checked()      ? Colour::Red
             : form_.Green1->Checked()  ? Colour::Green
             : form_.Yellow1->Checked() ? Colour::Yellow
             : form_.Blue1->Checked()   ? Colour::Blue
                                        : Colour::Random;
    cool = form_.Cool->Checked();
    back = form_.Back1->Checked();
    onTop = form_.stp->Checked();
    marksKnown = true;
}

KeyEffect Model::effectOf(int code, Qt::KeyboardModifiers mods) const {
    KeyEffect effect;
    const Qt::KeyboardModifiers state = mods & ShiftCtrlAlt;
    if (state == Qt::NoModifier) {
        TMenuItem* const byKey[] = {form_.Red1,      form_.Green1, form_.Yellow1, form_.Blue1,
                                    form_.Ran,       form_.Cool,   form_.Back1,   form_.stp,
                                    form_.Minimize1, form_.About1, nullptr,       form_.Quit1};
        if (code >= Qt::Key_F1 && code <= Qt::Key_F12 && byKey[code - Qt::Key_F1] != nullptr) {
            effect.item = byKey[code - Qt::Key_F1];
            return effect;
        }
    }
    if (state == Qt::AltModifier && code == Qt::Key_F4) {
        effect.close = true;
        return effect;
    }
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

bool Model::choose(TMenuItem* item) {
    if (item == form_.Red1) {
        colour = Colour::Red;
    } else if (item == form_.Green1) {
        colour = Colour::Green;
    } else if (item == form_.Yellow1) {
        colour = Colour::Yellow;
    } else if (item == form_.Blue1) {
        colour = Colour::Blue;
    } else if (item == form_.Ran) {
        colour = Colour::Random;
    } else if (item == form_.Cool) {
        cool = !cool;
    } else if (item == form_.Back1) {
        back = !back;
    } else if (item == form_.stp) {
        onTop = !onTop;
        return form_.isVisible();
    } else if (item == form_.About1) {
        return true;
    } else if (item == form_.Quit1) {
        return true;
    }
    return false;
}

Half Model::halfAt(QPoint local) const {
    const int w = form_.SpinButton1->width();
    const int h = form_.SpinButton1->height();
    if (local.x() < 0 || local.x() >= w || local.y() < 0 || local.y() >= h) {
        return Half::None;
    }
    return local.y() >= h / 2 - 1 ? Half::Down : Half::Up;
}

bool Model::over(Half half, QPoint local) const {
    const int w = form_.SpinButton1->width();
    const int h = form_.SpinButton1->height();
    if (local.x() < 0 || local.x() >= w) {
        return false;
    }
    return half == Half::Up ? local.y() >= 0 && local.y() <= h / 2 - 1
                            : local.y() >= h / 2 - 1 && local.y() < h;
}

} // namespace tempolumen::test::monkey
