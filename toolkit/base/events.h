#pragma once

#include "toolkit/base/enums.h"

#include <QMetaType>
#include <QObject>

#include <functional>

namespace tempolumen::toolkit {

// Every handler receives the component that fired it; the program's handlers ignore it.
using TObject = QObject;

// A bound handler. Handlers have no identity to compare, so every assignment counts as a change
// (the meta-object system compares a property's old and new value before it writes one).
template <class... Args> class Event : public std::function<void(Args...)> {
public:
    using std::function<void(Args...)>::function;
    friend bool operator==(const Event&, const Event&) { return false; }
};

using TNotifyEvent = Event<TObject*>;
using TCloseEvent = Event<TObject*, TCloseAction&>;
using TKeyPressEvent = Event<TObject*, char&>;

// Runs a bound handler. An error escaping it is reported in the application's error box and the
// program goes on; the result then is false, so the caller can leave the rest of its work undone.
bool invokeHandler(const std::function<void()>& call);

} // namespace tempolumen::toolkit

Q_DECLARE_METATYPE(tempolumen::toolkit::TNotifyEvent)
Q_DECLARE_METATYPE(tempolumen::toolkit::TCloseEvent)
Q_DECLARE_METATYPE(tempolumen::toolkit::TKeyPressEvent)
