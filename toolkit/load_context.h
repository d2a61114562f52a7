#pragma once

#include "toolkit/errors.h"
#include "toolkit/events.h"
#include "toolkit/form_class.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace tempolumen::toolkit {

class TForm;

// What the loader knows while it builds one window: where it is in the description (for error
// messages), the components made so far, and the references to resolve once all exist.
class LoadContext {
public:
    LoadContext(TForm& form, const FormClassInfo& info, QString sourceName)
        : form_(form), info_(info), source_(std::move(sourceName)) {}

    TForm& form() const { return form_; }
    const FormClassInfo& info() const { return info_; }

    [[noreturn]] void fail(const QString& message) const;
    // The path of what is being read, e.g. "Shape1.Brush.Color".
    void setWhere(QString where) { where_ = std::move(where); }
    const QString& where() const { return where_; }

    void addComponent(const QString& name, QObject* component);
    QObject* component(const QString& name) const;
    const std::vector<QObject*>& created() const { return created_; }
    // Runs once every component exists (references by name to later components).
    void defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
    void runDeferred();
    // Runs at the very end, in creation order: each component learns that it is complete.
    void whenLoaded(std::function<void()> step) { loaded_.push_back(std::move(step)); }
    void runLoaded();

    TNotifyEvent notifyHandler(const QString& name);
    TCloseEvent closeHandler(const QString& name);
    TKeyPressEvent keyPressHandler(const QString& name);

private:
    const HandlerRef& handler(const QString& name) const;

    TForm& form_;
    const FormClassInfo& info_;
    QString source_;
    QString where_;
    std::map<QString, QObject*> components_;
    std::vector<QObject*> created_;
    std::vector<std::function<void()>> fixups_;
    std::vector<std::function<void()>> loaded_;
};

} // namespace tempolumen::toolkit
