/*
 * Keeps the state of one load: the current path for error texts, the components by name, and two
 * queues of steps that run in the order they were added.
 */
#include "toolkit/loader/load_context.h"

#include "toolkit/loader/load_target.h"

namespace tempolumen::toolkit {

void LoadContext::fail(const QString& message) const {
    QString text = source_;
    // The path is empty for errors about the document as a whole.
    if (!where_.isEmpty()) {
        text += QStringLiteral(": ") + where_;
    }
    throw DescriptionError(text + QStringLiteral(": ") + message);
}

void LoadContext::addComponent(const QString& name, QObject* component) {
    if (name.isEmpty()) {
        fail(QStringLiteral("a component needs a name"));
    }
    // The second test works only if the window's object name is set before its first component is
    // added.
    if (components_.count(name) != 0 || name == form_.loadedObject().objectName()) {
        fail(QStringLiteral("the name \"%1\" is used twice").arg(name));
    }
    components_[name] = component;
}

QObject* LoadContext::component(const QString& name) const {
    const auto it = components_.find(name);
    if (it == components_.end()) {
        fail(QStringLiteral("no component named \"%1\"").arg(name));
    }
    return it->second;
}

void LoadContext::runDeferred() {
    for (const auto& fixup : fixups_) {
        fixup();
    }
    fixups_.clear();
}

void LoadContext::runLoaded() {
    for (const auto& step : loaded_) {
        step();
    }
    loaded_.clear();
}

} // namespace tempolumen::toolkit
