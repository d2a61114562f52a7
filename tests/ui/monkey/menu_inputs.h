#pragma once

#include "tests/ui/monkey/input_family.h"

#include <Qt>

class QAction;

namespace tempolumen::toolkit {
class TMenuItem;
}

namespace tempolumen::test::monkey {

class Session;

// The options menu: a right press opens it, and while it is open keys, clicks on its items,
// presses beside it; its commands also straight away, as if chosen.
class MenuInputs : public InputFamily {
public:
    explicit MenuInputs(Session& session) : session_(session) {}
    bool preempt() override;
    std::vector<Weighted> mix() override;

    // A key into the open menu, with the item it chooses.
    void menuKey(int code, Qt::KeyboardModifiers mods);

private:
    // The open menu: keys, clicks on its items, clicks beside it, or a command straight away.
    void intoOpenMenu();
    void rightPressInput();
    void commandInput();
    void clickItem();
    void pressBeside();
    // The item a key into the open menu chooses, if any; `known` false when the driver cannot
    // tell.
    toolkit::TMenuItem* choiceFor(int code, Qt::KeyboardModifiers mods, bool& known) const;
    toolkit::TMenuItem* itemOf(const QAction* action) const;
    // The items an input may run: Quit only as the last.
    std::vector<toolkit::TMenuItem*> commandItems() const;

    Session& session_;
};

} // namespace tempolumen::test::monkey
