/*
 * Throws the dice for a set of keyboard modifiers: a first throw decides whether there are any,
 * and a second, made only when there are, picks one of the seven non-empty combinations of Shift,
 * Ctrl and Alt.
 */
#include "tests/ui/monkey/dice.h"

namespace tempolumen::test::monkey {

Qt::KeyboardModifiers Dice::modifiers(int chanceOfAny) {
    if (!percent(chanceOfAny)) {
        return {};
    }
    const Qt::KeyboardModifiers all[] = {Qt::ShiftModifier,
                                         Qt::ControlModifier,
                                         Qt::AltModifier,
                                         Qt::ShiftModifier | Qt::ControlModifier,
                                         Qt::ShiftModifier | Qt::AltModifier,
                                         Qt::ControlModifier | Qt::AltModifier,
                                         Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier};
    return all[below(7)];
}

} // namespace tempolumen::test::monkey
