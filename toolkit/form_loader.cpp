/*
 * Turns a JSON window description into components on a form, stopping at the first thing it does
 * not recognise. The path overload reads the bytes and hands them to the other, which checks the
 * root, then walks the component tree depth first: createComponents takes a list, createComponent
 * builds one entry and goes down into its children. One LoadContext is passed along to record
 * components by name, the place for errors and the work put off. The code after each ctx.fail
 * relies on that call not returning.
 */
#include "toolkit/form_loader.h"

#include "toolkit/component_kinds.h"
#include "toolkit/load_context.h"
#include "toolkit/property_values.h"
#include "toolkit/tform.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <initializer_list>

namespace tempolumen::toolkit {
namespace {

// Makes a misspelt key such as "propertys" an error, where it would otherwise be skipped in
// silence.
void checkKeys(const QJsonObject& object, std::initializer_list<const char*> allowed,
               LoadContext& ctx) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* key : allowed) {
            known = known || it.key() == QLatin1String(key);
        }
        if (!known) {
            ctx.fail(QStringLiteral("unknown entry \"%1\"").arg(it.key()));
        }
    }
}

QJsonObject objectAt(const QJsonObject& parent, const char* key, LoadContext& ctx) {
    const QJsonValue value = parent.value(QLatin1String(key));
    // A missing section reads as empty, so apply has nothing to loop over. A stored null is not
    // undefined and fails the next check.
    if (value.isUndefined()) {
        return {};
    }
    if (!value.isObject()) {
        ctx.fail(QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key)));
    }
    return value.toObject();
}

// Sets each stored property (or event binding) through the kind's table.
void apply(QObject& target, const QString& owner, const QJsonObject& values,
           const std::map<QString, PropertySetter>& table, const QString& what,
           const QString& kindName, LoadContext& ctx) {
    // QJsonObject iterates in key order, not in the order of the file, so a setter cannot count on
    // a property written above it having been set: "Height" comes before "Width" either way.
    for (auto it = values.begin(); it != values.end(); ++it) {
        ctx.setWhere(owner + '.' + it.key());
        const auto setter = table.find(it.key());
        if (setter == table.end()) {
            ctx.fail(QStringLiteral("unknown %1 of %2").arg(what, kindName));
        }
        setter->second(target, it.value(), ctx);
    }
}

void createComponents(const QJsonValue& list, QWidget* container, QObject* owner,
                      ComponentKind::Holds holds, LoadContext& ctx);

void createComponent(const QJsonObject& entry, QWidget* container, QObject* owner,
                     ComponentKind::Holds holds, LoadContext& ctx) {
    checkKeys(entry, {"name", "kind", "properties", "events", "components"}, ctx);
    const QString name = entry.value(QLatin1String("name")).toString();
    const QString kindName = entry.value(QLatin1String("kind")).toString();
    ctx.setWhere(name);
    const ComponentKind* kind = findComponentKind(kindName);
    if (kind == nullptr) {
        ctx.fail(QStringLiteral("unknown component kind \"%1\"").arg(kindName));
    }
    // The two sides must agree. A menu item in a list of Controls gives true != false and the
    // first message; a button among MenuItems gives false != true and the second.
    if (kind->menuItem != (holds == ComponentKind::Holds::MenuItems)) {
        ctx.fail(kind->menuItem ? QStringLiteral("a menu item belongs in a pop-up menu")
                                : QStringLiteral("a pop-up menu holds only menu items"));
    }
    if (kind->visual && container == nullptr) {
        ctx.fail(QStringLiteral("a %1 cannot be placed here").arg(kindName));
    }
    QObject* component = kind->create(container, owner);
    component->setObjectName(name);
    // Registered before its properties, events and children are handled, so that those can already
    // look it up by name.
    ctx.addComponent(name, component);

    const auto field = ctx.info().fields.find(name);
    if (field == ctx.info().fields.end()) {
        ctx.fail(
            QStringLiteral("%1 declares no field for this component").arg(ctx.info().className));
    }
    try {
        field->second(ctx.form(), component);
    } catch (const DescriptionError& e) {
        ctx.fail(QString::fromUtf8(e.what()));
    }

    apply(*component, name, objectAt(entry, "properties", ctx), kind->properties,
          QStringLiteral("property"), kindName, ctx);
    // Bound after the component's own properties, so none of these handlers is attached yet while
    // those setters run.
    apply(*component, name, objectAt(entry, "events", ctx), kind->events, QStringLiteral("event"),
          kindName, ctx);

    if (kind->loaded) {
        // Only queued here; runLoaded comes at the very end. The lambda keeps plain pointers, so
        // the kind and the component must both last until then.
        ctx.whenLoaded([kind, component] { kind->loaded(*component); });
    }

    const QJsonValue children = entry.value(QLatin1String("components"));
    if (!children.isUndefined()) {
        if (kind->holds == ComponentKind::Holds::Nothing) {
            ctx.setWhere(name);
            ctx.fail(QStringLiteral("a %1 holds no components").arg(kindName));
        }
        // The cast relies on visual kinds creating QWidgets. A non-visual parent passes null,
        // which makes the container check above refuse a visual child.
        auto* asWidget = kind->visual ? static_cast<QWidget*>(component) : nullptr;
        // Items of a menu are owned by that menu. Other children get the same owner as their
        // parent, so a control nested in other controls still belongs to the form.
        QObject* childOwner = kind->holds == ComponentKind::Holds::MenuItems ? component : owner;
        createComponents(children, asWidget, childOwner, kind->holds, ctx);
    }
}

void createComponents(const QJsonValue& list, QWidget* container, QObject* owner,
                      ComponentKind::Holds holds, LoadContext& ctx) {
    if (!list.isArray()) {
        ctx.fail(QStringLiteral("\"components\" must be a list"));
    }
    for (const QJsonValue entry : list.toArray()) {
        if (!entry.isObject()) {
            ctx.fail(QStringLiteral("a component must be an object"));
        }
        createComponent(entry.toObject(), container, owner, holds, ctx);
    }
}

} // namespace

void loadFormDescription(TForm& form, const FormClassInfo& info) {
    QFile file(info.descriptionPath);
    if (!file.open(QIODevice::ReadOnly)) {
        throw DescriptionError(
            QStringLiteral("%1: cannot read the window description").arg(info.descriptionPath));
    }
    loadFormDescription(form, info, file.readAll(), info.descriptionPath);
}

void loadFormDescription(TForm& form, const FormClassInfo& info, const QByteArray& json,
                         const QString& sourceName) {
    LoadContext ctx(form, info, sourceName);
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull()) {
        ctx.fail(QStringLiteral("not valid JSON at offset %1: %2")
                     .arg(parseError.offset)
                     .arg(parseError.errorString()));
    }
    if (!document.isObject()) {
        ctx.fail(QStringLiteral("the description must be an object"));
    }
    const QJsonObject root = document.object();
    checkKeys(root, {"class", "name", "properties", "events", "components"}, ctx);
    const QString className = root.value(QLatin1String("class")).toString();
    if (className != info.className) {
        ctx.fail(QStringLiteral("describes class \"%1\", not %2").arg(className, info.className));
    }
    const QString name = root.value(QLatin1String("name")).toString();
    if (name.isEmpty()) {
        ctx.fail(QStringLiteral("the window needs a name"));
    }
    form.setObjectName(name);

    const ComponentKind& kind = formKind();
    // Components first, so that the window's own properties can name them.
    const QJsonValue components = root.value(QLatin1String("components"));
    if (!components.isUndefined()) {
        createComponents(components, form.clientArea(), &form, ComponentKind::Holds::Controls, ctx);
    }
    apply(form, name, objectAt(root, "properties", ctx), kind.properties,
          QStringLiteral("property"), info.className, ctx);
    apply(form, name, objectAt(root, "events", ctx), kind.events, QStringLiteral("event"),
          info.className, ctx);
    // Deferred work waits until here, when the whole component tree exists and the form's own
    // properties and events have been applied.
    ctx.runDeferred();

    // The reverse of the check in createComponent: there a component needs a field, here a field
    // needs a component unless it is listed as optional.
    for (const auto& [fieldName, assign] : info.fields) {
        if (info.optionalFields.count(fieldName) == 0) {
            ctx.setWhere(fieldName);
            ctx.component(fieldName); // every declared field has its component
        }
    }
    ctx.setWhere(QString());
    // Last, so that the loaded hooks see a complete form; an error further up leaves by exception
    // and none of them runs.
    ctx.runLoaded();
}

} // namespace tempolumen::toolkit
