/*
 * Runs callbacks so that an exception from a handler is reported and goes no further, and lets the
 * emission under way know that a handler failed. emitEvent makes its own Emission the current one,
 * runHandler marks the current one when its handler throws, and emitEvent returns that mark.
 * Nested emissions are chained through the saved outer pointer, so a failure marks the innermost
 * alone.
 */
#include "toolkit/base/events.h"

#include "toolkit/base/errors.h"
#include "toolkit/base/handler_error_sink.h"

#include <QCoreApplication>

#include <utility>

namespace tempolumen::toolkit {
namespace {

struct Emission {
    const std::function<void()>* failed;
    bool ok = true;
};

// The emitEvent running now, innermost; events are emitted on the GUI thread only.
Emission* current = nullptr;

void report(const std::exception_ptr& error) {
    if (auto* sink = qobject_cast<HandlerErrorSink*>(QCoreApplication::instance())) {
        sink->HandleException(error);
    } else {
        qCritical("%s", qPrintable(messageOf(error)));
    }
}

} // namespace

bool invokeHandler(const std::function<void()>& call) {
    try {
        call();
        return true;
    } catch (...) {
        report(std::current_exception());
        return false;
    }
}

bool emitEvent(const std::function<void()>& emission, const std::function<void()>& failed) {
    Emission here{&failed};
    Emission* const outer = std::exchange(current, &here);
    // Put back by a destructor, so the outer emission returns even when emission() throws.
    struct Restore {
        Emission* outer;
        ~Restore() { current = outer; }
    } restore{outer};
    emission();
    return here.ok;
}

void runHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        // With two failing handlers, failed runs once but both errors are reported.
        if (Emission* emission = current; emission != nullptr && emission->ok) {
            emission->ok = false;
            if (*emission->failed) {
                (*emission->failed)();
            }
        }
        report(std::current_exception());
    }
}

} // namespace tempolumen::toolkit
