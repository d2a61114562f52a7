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
// the program with a message and exit code 1 instead of an abort or a hang; so does the loss of
// the X connection, with the same one line however it was found.
void endOnFatalErrors();

// Until Qt's platform has connected to the X server and read its screens, a crash is reported
// as the server lost and ends the program with exit code 1: Qt trusts the replies of those
// first round trips and crashes on the missing ones when the server goes away at that moment.
// Call just before the application object is made; any crash after that point, or anywhere in a
// sanitizer build, is reported as itself.
void reportCrashWhileConnectingAsLostDisplay();

} // namespace tempolumen::app
