#pragma once

#include <QStringList>

class QEvent;
class QObject;

namespace tempolumen::ui {
class TForm1;
class TAbouttrelvane;
} // namespace tempolumen::ui
namespace tempolumen::test {
class ProgramFixture;
}

namespace tempolumen::test::monkey {

// TEMPOLUMEN_MONKEY_TRACE: every input with the state it found, and the events and wall-clock
// timers it led to, to look closer at a replay.
class Trace {
public:
    explicit Trace(ProgramFixture& program);

    // An event the program got; the driver's own queued calls are left out.
    void event(QObject* watched, QEvent* event, const QObject* driver) const;
    // The input just noted, with the state it found, and the wall-clock timers when they change.
    void input(const QString& line);

private:
    ProgramFixture& program_;
    ui::TForm1& form_;
    ui::TAbouttrelvane& about_;
    QStringList lastTimed_;
};

} // namespace tempolumen::test::monkey
