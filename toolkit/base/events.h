#pragma once

#include <QObject>

#include <functional>

namespace tempolumen::toolkit {

// Every handler receives the component that fired it; the program's handlers ignore it.
// Events are signals of the components, declared with this name (and the other parameter types
// written as handlers write them: TCloseAction&, char&); the loader checks a handler against its
// event by those names.
using TObject = QObject;

// Runs a piece of work for the user. An error escaping it is reported in the application's
// error box and the program goes on; the result then is false, so the caller can leave the rest
// of its work undone.
bool invokeHandler(const std::function<void()>& call);

// Emits an event: `emission` emits the signal. The result is false when a handler of it failed
// (and was reported); `failed` then runs first, before the error box takes the user.
bool emitEvent(const std::function<void()>& emission, const std::function<void()>& failed = {});

// Runs a handler connected to an event, on the connection's side: an error escaping it is
// reported as by invokeHandler, and the innermost emitEvent learns of it. No error unwinds
// through Qt's delivery of the signal.
void runHandler(const std::function<void()>& handler);

} // namespace tempolumen::toolkit
