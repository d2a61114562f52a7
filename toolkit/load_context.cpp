/*
 * Ties the names in a stored description to live objects while a window is built. Components are
 * registered under unique names and looked up by them, and two lists of postponed steps are run on
 * request. Handler names resolve through info_ to typed callables, which are then bound to form_.
 * Naming and lookup errors leave through fail, which throws.
 */
#include "toolkit/load_context.h"

#include "toolkit/tform.h"

namespace tempolumen::toolkit {

void LoadContext::fail(const QString& message) const {
    QString text = source_;
    if (!where_.isEmpty()) {
        text += QStringLiteral(": ") + where_;
    }
    throw DescriptionError(text + QStringLiteral(": ") + message);
}

void LoadContext::addComponent(const QString& name, QObject* component) {
    if (name.isEmpty()) {
        fail(QStringLiteral("a component needs a name"));
    }
    // The form's own name counts as taken too.
    if (components_.count(name) != 0 || name == form_.objectName()) {
        fail(QStringLiteral("the name \"%1\" is used twice").arg(name));
    }
    components_[name] = component;
    created_.push_back(component);
}

QObject* LoadContext::component(const QString& name) const {
    const auto it = components_.find(name);
    if (it == components_.end()) {
        fail(QStringLiteral("no component named \"%1\"").arg(name));
    }
    // fail always throws, so an end iterator never gets here.
    return it->second;
}

void LoadContext::runDeferred() {
    for (const auto& fixup : fixups_) {
        fixup();
    }
    // Reached only when every step returned; if one throws, the rest do not run and the list stays
    // filled.
    fixups_.clear();
}

void LoadContext::runLoaded() {
    for (const auto& step : loaded_) {
        step();
    }
    loaded_.clear();
}

const HandlerRef& LoadContext::handler(const QString& name) const {
    const auto it = info_.handlers.find(name);
    if (it == info_.handlers.end()) {
        fail(QStringLiteral("%1 has no handler named \"%2\"").arg(info_.className, name));
    }
    return it->second;
}

TNotifyEvent LoadContext::notifyHandler(const QString& name) {
    // An unknown name already throws inside handler(); null here means the name exists with
    // another signature.
    const auto* call = std::get_if<std::function<void(TForm&, TObject*)>>(&handler(name));
    if (call == nullptr) {
        fail(QStringLiteral("handler \"%1\" does not fit this event").arg(name));
    }
    TForm* form = &form_;
    // The callable is copied and the form held by plain pointer, so the result does not depend on
    // this context but must not be called after the form is gone.
    return [form, call = *call](TObject* sender) { call(*form, sender); };
}

TCloseEvent LoadContext::closeHandler(const QString& name) {
    const auto* call =
        std::get_if<std::function<void(TForm&, TObject*, TCloseAction&)>>(&handler(name));
    if (call == nullptr) {
        fail(QStringLiteral("handler \"%1\" does not fit this event").arg(name));
    }
    TForm* form = &form_;
    // action stays a reference all the way, so the handler's choice reaches whoever raised the
    // event.
    return [form, call = *call](TObject* sender, TCloseAction& action) {
        call(*form, sender, action);
    };
}

TKeyPressEvent LoadContext::keyPressHandler(const QString& name) {
    const auto* call = std::get_if<std::function<void(TForm&, TObject*, char&)>>(&handler(name));
    if (call == nullptr) {
        fail(QStringLiteral("handler \"%1\" does not fit this event").arg(name));
    }
    TForm* form = &form_;
    return [form, call = *call](TObject* sender, char& key) { call(*form, sender, key); };
}

} // namespace tempolumen::toolkit
