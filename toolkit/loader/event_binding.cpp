/*
 * Joins an event named in a description to a handler method of the window. The window's own
 * methods are searched by name, each candidate is compared with the event's signature, and the
 * first that fits is wrapped in a HandlerCall whose matching slot is connected to the signal. A
 * search that finds none ends in LoadContext::fail, which throws.
 */
#include "toolkit/loader/event_binding.h"

#include "toolkit/loader/handler_call.h"
#include "toolkit/loader/load_target.h"

namespace tempolumen::toolkit {
namespace {

// The event as a handler is written: "(TObject* Sender, TCloseAction& Action)".
QString shown(const QMetaMethod& event) {
    const QList<QByteArray> types = event.parameterTypes();
    const QList<QByteArray> names = event.parameterNames();
    QStringList parameters;
    for (qsizetype i = 0; i < types.size(); ++i) {
        parameters << QString::fromLatin1(types[i] + ' ' + names.value(i));
    }
    return '(' + parameters.join(QStringLiteral(", ")) + ')';
}

// A handler takes every parameter of its event (Qt would let it take fewer) and returns nothing.
bool fits(const QMetaMethod& handler, const QMetaMethod& event) {
    // checkConnectArgs alone would accept a handler with one parameter for an event with two, so
    // the counts are compared as well.
    return handler.returnMetaType() == QMetaType::fromType<void>() &&
           handler.parameterCount() == event.parameterCount() &&
           QMetaObject::checkConnectArgs(event, handler);
}

} // namespace

void bindHandler(QObject& component, const QMetaMethod& event, const QString& name,
                 LoadContext& ctx) {
    LoadTarget& target = ctx.form();
    QObject& window = target.loadedObject();
    const QMetaObject& meta = *window.metaObject();
    bool named = false;
    // Starts past the toolkit class's methods, so inherited ones cannot be named as handlers; an
    // overload that does not fit is passed over for a later one.
    for (int i = target.storedMetaObject().methodCount(); i < meta.methodCount(); ++i) {
        const QMetaMethod handler = meta.method(i);
        if (QString::fromLatin1(handler.name()) != name ||
            handler.methodType() == QMetaMethod::Signal) {
            continue;
        }
        named = true;
        if (!fits(handler, event)) {
            continue;
        }
        const QMetaMethod forwarder = HandlerCall::forwarderFor(event);
        if (!forwarder.isValid()) {
            ctx.fail(QStringLiteral("an event that calls %1 cannot be bound").arg(shown(event)));
        }
        auto* call = new HandlerCall(&window, i, &component);
        // Direct delivery runs the handler before the emitter continues, so what it writes to a
        // reference parameter is there when the signal returns.
        QMetaObject::connect(&component, event.methodIndex(), call, forwarder.methodIndex(),
                             Qt::DirectConnection);
        return;
    }
    if (named) {
        ctx.fail(QStringLiteral("handler \"%1\" does not fit this event, which calls %2")
                     .arg(name, shown(event)));
    }
    ctx.fail(QStringLiteral("%1 has no handler named \"%2\"").arg(ctx.className(), name));
}

} // namespace tempolumen::toolkit
