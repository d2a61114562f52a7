#pragma once

#include <optional>
#include <string>

namespace tempolumen::app {

// Raises the soft open-file limit to the hard one: thread pipes, timers and the X connection
// must not run out half-way through a run.
void raiseOpenFileLimit();

// What keeps the program from starting here, if anything: too few files it may open or too
// little address space for its busiest moment, or no X display to connect to. Checked before
// the application object exists, because Qt aborts or hangs where these run short.
std::optional<std::string> startupProblem();

// Qt's fatal errors, and a thread that cannot be started (Qt would wait for it for ever), end
// the program with a message and exit code 1 instead of an abort or a hang.
void endOnFatalErrors();

// While on, a crash is reported as the X server lost and ends the program with exit code 1. Qt
// trusts the replies of its first round trips to the server and crashes on the missing ones
// when the server goes away at that moment; on only while the application object is built.
void reportCrashAsLostDisplay(bool on);

} // namespace tempolumen::app
