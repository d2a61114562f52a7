#pragma once

#include <QObject>

class QMenu;

namespace tempolumen::test::monkey {

class DialogInputs;
class Session;

// Every nested event loop an input opens is answered from inside it, as a user would answer
// what came up: the modal about dialog, or a system menu run by exec(). A queued call runs as
// soon as any event loop takes its posted events; inside such a loop it is the answer.
class NestedLoops : public QObject {
public:
    NestedLoops(Session& session, DialogInputs& dialog) : session_(session), dialog_(dialog) {}

    // Around one top-level input: a watch on any loop it opens.
    void arm();
    void disarm() { ++generation_; }

private:
    void onLoop();
    // A system menu: Escape, a press beside it, or one of its items clicked.
    void answerSystemMenu(QMenu* menu);

    Session& session_;
    DialogInputs& dialog_;
    int generation_ = 0;
};

} // namespace tempolumen::test::monkey
