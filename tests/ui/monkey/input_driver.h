#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace tempolumen::test {
class ProgramFixture;
}

namespace tempolumen::test::monkey {

// The screen the program lays itself out for, and the pointer's bounds.
inline constexpr int ScreenWidth = 1024;
inline constexpr int ScreenHeight = 768;

// Throws seeded random input at the real windows through the window system: keys, the pointer,
// the clock, and answers to every nested event loop (the modal dialog, the system menu). After
// every input the invariants are checked. One seed always gives one run. The inputs come in
// families (input_family.h: keys, the arrows, the pointer, the menu, the window), each a class of
// its own that the driver chooses among; the nested loops and the dialog answer what comes up.
class InputDriver {
public:
    InputDriver(ProgramFixture& program, quint64 seed);
    ~InputDriver();
    InputDriver(const InputDriver&) = delete;
    InputDriver& operator=(const InputDriver&) = delete;
    InputDriver(InputDriver&&) = delete;
    InputDriver& operator=(InputDriver&&) = delete;

    enum class End { Quit, Stay };

    // Throws `inputs` inputs, then quits the program as the very last one, or leaves it running
    // with the buttons up and the menu closed. Empty when every check held, otherwise what
    // failed, with what is needed to replay it.
    QString run(qint64 inputs, End end = End::Quit);
    // A hash of the state after every input: one seed, one digest.
    quint64 digest() const;
    // Empty when the inputs so far asked for a step past both tempo bounds, which is where an
    // off-by-one in them shows; otherwise which one they never tried.
    QString boundsMissed() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tempolumen::test::monkey
