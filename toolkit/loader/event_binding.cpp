#include "toolkit/loader/event_binding.h"

#include "toolkit/base/events.h"
#include "toolkit/forms/tform.h"

#include <QMetaMethod>

#include <array>
#include <vector>

namespace tempolumen::toolkit {
namespace {

// The handler kinds: the event property's type and the parameters after the sender.
struct EventKind {
    QMetaType type;
    std::vector<QByteArray> parameters; // unqualified type names, after the sender
    const char* shown;
};

const EventKind* eventKind(QMetaType type) {
    static const std::array<EventKind, 3> kinds = {{
        {QMetaType::fromType<TNotifyEvent>(), {}, "(TObject* Sender)"},
        {QMetaType::fromType<TCloseEvent>(),
         {"TCloseAction&"},
         "(TObject* Sender, TCloseAction& Action)"},
        {QMetaType::fromType<TKeyPressEvent>(), {"char&"}, "(TObject* Sender, char& Key)"},
    }};
    for (const EventKind& kind : kinds) {
        if (kind.type == type) {
            return &kind;
        }
    }
    return nullptr;
}

bool fits(const QMetaMethod& method, const EventKind& kind) {
    if (method.returnMetaType() != QMetaType::fromType<void>() ||
        method.parameterCount() != static_cast<int>(kind.parameters.size()) + 1 ||
        method.parameterMetaType(0) != QMetaType::fromType<TObject*>()) {
        return false;
    }
    for (std::size_t i = 0; i < kind.parameters.size(); ++i) {
        const QByteArray name = method.parameterTypeName(static_cast<int>(i) + 1);
        if (name.mid(name.lastIndexOf(':') + 1) != kind.parameters[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isEventType(QMetaType type) {
    return eventKind(type) != nullptr;
}

QVariant bindHandler(const QString& name, QMetaType eventType, LoadContext& ctx) {
    const EventKind* found = eventKind(eventType);
    Q_ASSERT(found != nullptr);
    const EventKind& kind = *found;
    TForm& form = ctx.form();
    const QMetaObject& meta = *form.metaObject();
    bool named = false;
    for (int i = TForm::staticMetaObject.methodCount(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (QString::fromLatin1(method.name()) != name ||
            method.methodType() == QMetaMethod::Signal) {
            continue;
        }
        named = true;
        if (!fits(method, kind)) {
            continue;
        }
        TForm* target = &form;
        // Arguments by address, as moc's calls take them; the signature was checked above.
        const auto call = [target, i](void** args) {
            QMetaObject::metacall(target, QMetaObject::InvokeMetaMethod, i, args);
        };
        if (kind.type == QMetaType::fromType<TNotifyEvent>()) {
            return QVariant::fromValue(TNotifyEvent([call](TObject* sender) {
                std::array<void*, 2> args = {nullptr, &sender};
                call(args.data());
            }));
        }
        if (kind.type == QMetaType::fromType<TCloseEvent>()) {
            return QVariant::fromValue(TCloseEvent([call](TObject* sender, TCloseAction& action) {
                std::array<void*, 3> args = {nullptr, &sender, &action};
                call(args.data());
            }));
        }
        return QVariant::fromValue(TKeyPressEvent([call](TObject* sender, char& key) {
            std::array<void*, 3> args = {nullptr, &sender, &key};
            call(args.data());
        }));
    }
    if (named) {
        ctx.fail(QStringLiteral("handler \"%1\" does not fit this event, which calls %2")
                     .arg(name, QLatin1String(kind.shown)));
    }
    ctx.fail(QStringLiteral("%1 has no handler named \"%2\"").arg(ctx.className(), name));
}

} // namespace tempolumen::toolkit
