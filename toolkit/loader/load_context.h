#pragma once

#include "toolkit/base/errors.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace tempolumen::toolkit {

class LoadTarget;

// What the loader knows while it builds one window: where it is in the description (for error
// messages), the components made so far, and the references to resolve once all exist.
class LoadContext {
public:
    LoadContext(LoadTarget& form, QString className, QString sourceName)
        : form_(form), className_(std::move(className)), source_(std::move(sourceName)) {}

    LoadTarget& form() const { return form_; }
    // The window class's own name, as the description names it.
    const QString& className() const { return className_; }

    [[noreturn]] void fail(const QString& message) const;
    // The path of what is being read, e.g. "Shape1.Brush.Color".
    void setWhere(QString where) { where_ = std::move(where); }
    const QString& where() const { return where_; }

    void addComponent(const QString& name, QObject* component);
    QObject* component(const QString& name) const;
    // Runs once every component exists (references by name to later components).
    void defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
    void runDeferred();
    // Runs at the very end, in creation order: each component learns that it is complete.
    void whenLoaded(std::function<void()> step) { loaded_.push_back(std::move(step)); }
    void runLoaded();

private:
    LoadTarget& form_;
    QString className_;
    QString source_;
    QString where_;
    std::map<QString, QObject*> components_;
    std::vector<std::function<void()>> fixups_;
    std::vector<std::function<void()>> loaded_;
};

} // namespace tempolumen::toolkit
