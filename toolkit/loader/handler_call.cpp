/*
 * Carries a signal from a component to one window method, chosen at run time by its index.
 * forwarderFor picks the slot whose parameters match the event; when the signal fires, that slot
 * packs the addresses of its arguments, and forward invokes the method inside runHandler.
 */
#include "toolkit/loader/handler_call.h"

namespace tempolumen::toolkit {

HandlerCall::HandlerCall(QObject* window, int handlerIndex, QObject* component)
    : QObject(component), window_(window), handlerIndex_(handlerIndex) {}

QMetaMethod HandlerCall::forwarderFor(const QMetaMethod& event) {
    const QMetaObject& meta = staticMetaObject;
    // Starting at methodOffset leaves out QObject's own slots.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod slot = meta.method(i);
        if (slot.methodType() == QMetaMethod::Slot &&
            slot.parameterCount() == event.parameterCount() &&
            QMetaObject::checkConnectArgs(event, slot)) {
            return slot;
        }
    }
    return {};
}

void HandlerCall::notify(TObject* Sender) {
    // Entry 0 is for a return value, null because handlers return nothing; parameters follow from
    // entry 1.
    void* arguments[] = {nullptr, &Sender};
    forward(arguments);
}

void HandlerCall::close(TObject* Sender, TCloseAction& Action) {
    void* arguments[] = {nullptr, &Sender, &Action};
    forward(arguments);
}

void HandlerCall::keyPress(TObject* Sender, char& Key) {
    void* arguments[] = {nullptr, &Sender, &Key};
    forward(arguments);
}

void HandlerCall::forward(void** arguments) {
    // The handler's parameters were checked against the event's when it was bound.
    runHandler([&] {
        QMetaObject::metacall(window_, QMetaObject::InvokeMetaMethod, handlerIndex_, arguments);
    });
}

} // namespace tempolumen::toolkit
