#pragma once

#include <QColor>
#include <QString>
#include <Qt>

#include <cstdint>
#include <functional>
#include <vector>

namespace tempolumen::ui {
class TForm1;
class TAbouttrelvane;
} // namespace tempolumen::ui

namespace tempolumen::test::monkey {

class Model;
}
namespace tempolumen::test {
class ProgramFixture;
}

namespace tempolumen::test::monkey {

// What must always hold of the program, checked after every input, and what the model says the
// input should have done. A check that fails reports through `fail`; the run goes on.
class Invariants {
public:
    using Fail = std::function<void(const QString& what)>;
    Invariants(ProgramFixture& program, Model& model, Fail fail);

    // The tempo is the model's; the model follows the program after one report.
    void checkTempo(const QString& when);
    // The modal dialog is up and nothing behind it takes input.
    void checkDialogUp(const QString& when);
    // Everything, after an input. `inside`: the input came inside a modal showing or a menu
    // loop, where the command that opened it has not finished yet. `held`: the mouse buttons
    // down. `quitting`: the input was meant to end the program.
    void afterInput(bool inside, Qt::MouseButtons held, bool quitting);

    const std::vector<QColor>& lastLamps() const { return lastLamps_; }

private:
    bool expect(bool condition, const QString& what);
    // At most two lamps lit (one in a chase), all in one lamp colour. Lamps change only on a
    // beat, which leaves exactly the step's lamps lit, or when the pattern switches, which
    // darkens them all.
    void checkLamps();
    std::vector<QColor> lamps() const;

    ProgramFixture& program_;
    ui::TForm1& form_;
    ui::TAbouttrelvane& about_;
    Model& model_;
    Fail fail_;
    std::int32_t lastBeatCount_ = 1;
    std::vector<QColor> lastLamps_;
    bool lastCool_ = false;
    bool lastBack_ = false;
};

} // namespace tempolumen::test::monkey
