#pragma once

#include <QString>
#include <Qt>

#include <functional>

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

// What the model says the inputs so far should have made of the program, and what must always
// hold of it, checked after every input. The first check that fails reports through `fail`,
// naming what differs and both values; the run goes on.
class Invariants {
public:
    using Fail = std::function<void(const QString& what)>;
    Invariants(ProgramFixture& program, const Model& model, Fail fail);

    // The modal dialog is up and nothing behind it takes input.
    void checkDialogUp(const QString& when);
    // Everything. `held`: the mouse buttons down.
    void afterInput(Qt::MouseButtons held);

private:
    bool expect(bool condition, const QString& what);
    // The program's value against the model's, by name.
    template <typename T> bool same(const QString& what, const T& program, const T& model);
    void compareWithModel();
    void checkAlways(Qt::MouseButtons held);

    ProgramFixture& program_;
    ui::TForm1& form_;
    ui::TAbouttrelvane& about_;
    const Model& model_;
    Fail fail_;
};

} // namespace tempolumen::test::monkey
