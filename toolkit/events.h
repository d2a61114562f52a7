#pragma once

#include <QObject>

#include <functional>

namespace tempolumen::toolkit {

// Every handler receives the component that fired it; the program's handlers ignore it.
using TObject = QObject;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// Runs a bound handler. An error escaping it is reported in the application's error box and the
// program goes on; the result then is false, so the caller can leave the rest of its work undone.
bool invokeHandler(const std::function<void()>& call);

} // namespace tempolumen::toolkit
