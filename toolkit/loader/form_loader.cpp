/*
 * Turns a window's stored JSON description into live components, working by name through Qt's
 * meta-object system. loadFormDescription checks the root entry, then creates the component tree
 * depth first, filling the matching field of the window class and applying properties and events
 * as it goes. The window's own properties and events follow, and references between components are
 * resolved after that, since they may point forward. A LoadContext passes through the whole run:
 * it holds the current location for error messages, the components by name, and the queued
 * reference and completion steps. The order of these phases matters, because the later ones look
 * up what the earlier ones registered.
 */
#include "toolkit/loader/form_loader.h"

#include "toolkit/components/tbitbtn.h"
#include "toolkit/components/timage.h"
#include "toolkit/components/tlabel.h"
#include "toolkit/components/tmemo.h"
#include "toolkit/components/tmenuitem.h"
#include "toolkit/components/tpanel.h"
#include "toolkit/components/tpopupmenu.h"
#include "toolkit/components/tshape.h"
#include "toolkit/components/tspinbutton.h"
#include "toolkit/components/ttimer.h"
#include "toolkit/loader/event_binding.h"
#include "toolkit/loader/load_context.h"
#include "toolkit/loader/load_target.h"
#include "toolkit/loader/property_values.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>

#include <array>
#include <initializer_list>

namespace tempolumen::toolkit {
namespace {

// The kinds a description can name; the meta-object system has no registry of classes by name.
// Its size is deduced, so a new kind is one line here.
const auto Kinds = std::to_array<const QMetaObject*>({
    &TShape::staticMetaObject,
    &TSpinButton::staticMetaObject,
    &TPanel::staticMetaObject,
    &TLabel::staticMetaObject,
    &TImage::staticMetaObject,
    &TMemo::staticMetaObject,
    &TBitBtn::staticMetaObject,
    &TTimer::staticMetaObject,
    &TPopupMenu::staticMetaObject,
    &TMenuItem::staticMetaObject,
});

// What a component may have in its "components" list. The same value is handed down to the
// children, so that each can check it is of the sort its holder takes.
enum class Holds { Nothing, Controls, MenuItems };

// A class's name without its namespace, as descriptions write it.
QString shortName(const QMetaObject& meta) {
    const QByteArray name = meta.className();
    // For "tempolumen::toolkit::TLabel" the last colon is at index 20, so the name is cut from 21
    // and gives "TLabel". Without a namespace lastIndexOf gives -1, and the cut from 0 keeps the
    // whole name.
    return QString::fromLatin1(name.mid(name.lastIndexOf(':') + 1));
}

const QMetaObject* findKind(const QString& name) {
    for (const QMetaObject* kind : Kinds) {
        if (shortName(*kind) == name) {
            return kind;
        }
    }
    // Null means an unknown kind; createComponent turns it into an error that names the kind.
    return nullptr;
}

Holds holdsOf(const QMetaObject& kind) {
    // The lookup includes base classes, so a derived kind inherits what its base holds. A value
    // other than "MenuItems" counts as Controls.
    const int index = kind.indexOfClassInfo("Holds");
    if (index < 0) {
        return Holds::Nothing;
    }
    return qstrcmp(kind.classInfo(index).value(), "MenuItems") == 0 ? Holds::MenuItems
                                                                    : Holds::Controls;
}

// The first property index that descriptions may set: Qt's own properties are not stored.
int firstStored(const QMetaObject& meta) {
    // Property indexes run from the base class to the derived one, so the count of Qt's class is
    // the index of the first property declared below it.
    return meta.inherits(&QWidget::staticMetaObject) ? QWidget::staticMetaObject.propertyCount()
                                                     : QObject::staticMetaObject.propertyCount();
}

// The event of that name: a signal of the toolkit's class, not one of Qt's own.
QMetaMethod findEvent(const QMetaObject& meta, const QString& name, const QMetaObject& stored) {
    const QMetaObject& qt = meta.inherits(&QWidget::staticMetaObject) ? QWidget::staticMetaObject
                                                                      : QObject::staticMetaObject;
    // The range starts after Qt's methods and ends with those of the stored class, so a signal
    // that a window class adds for itself cannot be bound from a description. The indexes also fit
    // `meta`, because the stored class is one of its bases or the class itself.
    for (int i = qt.methodCount(); i < stored.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal &&
            QString::fromLatin1(method.name()) == name) {
            return method;
        }
    }
    return {};
}

// True for a pointer to any QObject class. Such properties hold references to be resolved by name,
// not values to be read from the JSON.
bool isComponentPointer(QMetaType type) {
    return (type.flags() & QMetaType::PointerToQObject) != 0;
}

void write(QObject& target, const QMetaProperty& property, const QVariant& value,
           LoadContext& ctx) {
    // Setters may refuse a value by throwing, as setActiveControl does for a control that cannot
    // take the focus. Going through fail() ties the setter's message to the place in the
    // description.
    try {
        if (!property.write(&target, value)) {
            ctx.fail(QStringLiteral("cannot be set"));
        }
    } catch (const DescriptionError& e) {
        ctx.fail(QString::fromUtf8(e.what()));
    } catch (const InvalidOperation& e) {
        ctx.fail(QString::fromUtf8(e.what()));
    }
}

// "Brush.Color": a property of a stored record, written back as a whole.
bool applyNested(QObject& target, const QString& key, const QJsonValue& value, LoadContext& ctx) {
    // "Brush.Color" has its dot at 5: left(5) names the outer property "Brush" and mid(6) the
    // inner one "Color". False means that the key is not of this form, which leaves the caller
    // free to try the ignored list before it reports an error.
    const qsizetype dot = key.indexOf('.');
    if (dot < 0) {
        return false;
    }
    const QMetaObject& meta = *target.metaObject();
    const int index = meta.indexOfProperty(key.left(dot).toUtf8().constData());
    // This also catches -1, the index of a name that does not exist.
    if (index < firstStored(meta)) {
        return false;
    }
    const QMetaProperty outer = meta.property(index);
    const QMetaObject* record = outer.metaType().metaObject();
    // Only a record held by value can be changed in a copy and written back. A pointer leads to
    // another component, whose properties belong in its own entry.
    if (record == nullptr || isComponentPointer(outer.metaType())) {
        return false;
    }
    const int innerIndex = record->indexOfProperty(key.mid(dot + 1).toUtf8().constData());
    if (innerIndex < 0) {
        return false;
    }
    const QMetaProperty inner = record->property(innerIndex);
    // The inner value is changed in a copy. Writing the copy back runs the outer property's
    // setter, so the target learns of the change, and the record's other members keep their
    // current values.
    QVariant whole = outer.read(&target);
    inner.writeOnGadget(whole.data(), readValue(inner.metaType(), value, ctx));
    write(target, outer, whole, ctx);
    return true;
}

// Accepts a property that the class lists as stored but ignored, checking its value's form.
bool applyIgnored(const QMetaObject& meta, const QString& key, const QJsonValue& value,
                  LoadContext& ctx) {
    // classInfoCount includes the base classes, so the "Ignored" lists of a class and of its bases
    // all apply.
    for (int i = 0; i < meta.classInfoCount(); ++i) {
        if (qstrcmp(meta.classInfo(i).name(), "Ignored") != 0) {
            continue;
        }
        for (const QByteArray& entry : QByteArray(meta.classInfo(i).value()).split(' ')) {
            // An entry is name:type. "TextHeight:int" has its colon at 10, which gives the key
            // "TextHeight" and the type "int" to check the value against.
            const qsizetype colon = entry.indexOf(':');
            if (entry.left(colon) == key.toUtf8()) {
                checkValue(entry.mid(colon + 1), value, ctx);
                return true;
            }
        }
    }
    return false;
}

// Binds each event to its handler by name; `stored` is the class whose events descriptions name.
void bindEvents(QObject& target, const QString& owner, const QJsonObject& values,
                const QString& className, const QMetaObject& stored, LoadContext& ctx) {
    // The location is set before the lookup, so that an unknown event and a handler that does not
    // fit are both reported under owner.event.
    for (auto it = values.begin(); it != values.end(); ++it) {
        ctx.setWhere(owner + '.' + it.key());
        const QMetaMethod event = findEvent(*target.metaObject(), it.key(), stored);
        if (!event.isValid()) {
            ctx.fail(QStringLiteral("unknown event of %1").arg(className));
        }
        bindHandler(target, event, readText(it.value(), ctx), ctx);
    }
}

// Sets each stored property by name.
void apply(QObject& target, const QString& owner, const QJsonObject& values,
           const QString& className, int lastStored, LoadContext& ctx) {
    const QMetaObject& meta = *target.metaObject();
    // QJsonObject iterates in key order, not in the order of the text: ClientHeight is set before
    // Height, wherever they are written. A setter must not count on the written order.
    for (auto it = values.begin(); it != values.end(); ++it) {
        ctx.setWhere(owner + '.' + it.key());
        const int index = meta.indexOfProperty(it.key().toUtf8().constData());
        // lastStored is exclusive. For a window it is the property count of the toolkit's class,
        // so the component fields that the window class declares lie beyond it and cannot be set
        // as properties. An unknown name has index -1 and fails the lower bound.
        const bool stored = index >= firstStored(meta) && index < lastStored;
        const QMetaProperty property = stored ? meta.property(index) : QMetaProperty();
        if (stored) {
            if (isComponentPointer(property.metaType())) {
                // A reference to another component, which may come later.
                const QString name = readText(it.value(), ctx);
                const QString where = ctx.where();
                // The location is captured by value because ctx has moved on by the time this
                // runs. The target and ctx are captured by reference, which holds because
                // runDeferred is called before loadFormDescription returns.
                ctx.defer([&target, property, name, where, &ctx] {
                    ctx.setWhere(where);
                    QObject* component = ctx.component(name);
                    const QMetaObject* wanted = property.metaType().metaObject();
                    if (!component->metaObject()->inherits(wanted)) {
                        ctx.fail(QStringLiteral("\"%1\" is a %2, not a %3")
                                     .arg(name, shortName(*component->metaObject()),
                                          shortName(*wanted)));
                    }
                    // QObject is the first base of every component: the pointer stays as it is.
                    write(target, property, QVariant(property.metaType(), &component), ctx);
                });
            } else {
                write(target, property, readValue(property.metaType(), it.value(), ctx), ctx);
            }
        } else if (!applyNested(target, it.key(), it.value(), ctx) &&
                   !applyIgnored(meta, it.key(), it.value(), ctx)) {
            // Reached only when the key is neither a stored property, nor a member of a stored
            // record, nor listed as ignored.
            ctx.fail(QStringLiteral("unknown property of %1").arg(className));
        }
    }
}

void checkKeys(const QJsonObject& object, std::initializer_list<const char*> allowed,
               LoadContext& ctx) {
    // Without this check a misspelt entry such as "propertys" would read as an absent one and its
    // contents would be silently skipped.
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
    // An absent entry gives an empty object, so the caller's loop simply has nothing to do. An
    // explicit null is not undefined and is reported as an error.
    if (value.isUndefined()) {
        return {};
    }
    if (!value.isObject()) {
        ctx.fail(QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key)));
    }
    return value.toObject();
}

// The window class's component fields: its own properties that point at components.
std::vector<QMetaProperty> fieldsOf(LoadTarget& form) {
    std::vector<QMetaProperty> fields;
    const QMetaObject& meta = *form.loadedObject().metaObject();
    // Starting after the stored properties leaves out the toolkit's own component pointers, such
    // as PopupMenu and ActiveControl, which are references and not fields.
    for (int i = form.storedMetaObject().propertyCount(); i < meta.propertyCount(); ++i) {
        if (isComponentPointer(meta.property(i).metaType())) {
            fields.push_back(meta.property(i));
        }
    }
    return fields;
}

void fillField(const QString& name, QObject* component, LoadContext& ctx) {
    QObject& form = ctx.form().loadedObject();
    const QMetaObject& meta = *form.metaObject();
    const int index = meta.indexOfProperty(name.toUtf8().constData());
    // The first test also stops -1 before property() is asked for it. A component named like a
    // stored property, such as "PopupMenu", is refused here too.
    if (index < ctx.form().storedMetaObject().propertyCount() ||
        !isComponentPointer(meta.property(index).metaType())) {
        ctx.fail(QStringLiteral("%1 declares no field for this component").arg(ctx.className()));
    }
    const QMetaProperty field = meta.property(index);
    // The check has to come before the write: the QVariant below takes the pointer's bits as the
    // field's type, without a conversion that could notice a wrong class.
    if (!component->metaObject()->inherits(field.metaType().metaObject())) {
        ctx.fail(QStringLiteral("component \"%1\" is a %2, not the kind its field holds")
                     .arg(name, shortName(*component->metaObject())));
    }
    field.write(&form, QVariant(field.metaType(), &component));
}

// Declared ahead because it and createComponent call each other to walk nested lists.
void createComponents(const QJsonValue& list, QWidget* container, QObject* owner, Holds holds,
                      LoadContext& ctx);

// Here `container` is the widget a control is placed in and `owner` the object that anything else
// is constructed with. `holds` says what the surrounding list accepts.
void createComponent(const QJsonObject& entry, QWidget* container, QObject* owner, Holds holds,
                     LoadContext& ctx) {
    const QString name = entry.value(QLatin1String("name")).toString();
    const QString kindName = entry.value(QLatin1String("kind")).toString();
    ctx.setWhere(name);
    checkKeys(entry, {"name", "kind", "properties", "events", "components"}, ctx);
    const QMetaObject* kind = findKind(kindName);
    if (kind == nullptr) {
        ctx.fail(QStringLiteral("unknown component kind \"%1\"").arg(kindName));
    }
    const bool menuItem = kind->inherits(&TMenuItem::staticMetaObject);
    const bool visual = kind->inherits(&TControl::staticMetaObject);
    // Both mismatches are caught: a menu item in a list of controls, and another kind in a list of
    // menu items.
    if (menuItem != (holds == Holds::MenuItems)) {
        ctx.fail(menuItem ? QStringLiteral("a menu item belongs in a pop-up menu")
                          : QStringLiteral("a pop-up menu holds only menu items"));
    }
    // The container is null when the holder is not itself a control, so there is no widget to
    // place this one in.
    if (visual && container == nullptr) {
        ctx.fail(QStringLiteral("a %1 cannot be placed here").arg(kindName));
    }
    QObject* component = visual ? kind->newInstance(Q_ARG(QWidget*, container))
                                : kind->newInstance(Q_ARG(QObject*, owner));
    Q_ASSERT(component != nullptr); // every kind has an invokable constructor of that form
    component->setObjectName(name);
    // Registered and put in its field before its properties are applied, so a wrong name or kind
    // is reported before any setter runs.
    ctx.addComponent(name, component);
    fillField(name, component, ctx);

    apply(*component, name, objectAt(entry, "properties", ctx), kindName, kind->propertyCount(),
          ctx);
    bindEvents(*component, name, objectAt(entry, "events", ctx), kindName, *kind, ctx);

    // Queued before the children are created, so a holder's step stands ahead of theirs. A kind
    // without a loaded() method is left out.
    if (kind->indexOfMethod("loaded()") >= 0) {
        ctx.whenLoaded([component] { QMetaObject::invokeMethod(component, "loaded"); });
    }

    const QJsonValue children = entry.value(QLatin1String("components"));
    if (!children.isUndefined()) {
        const Holds inner = holdsOf(*kind);
        if (inner == Holds::Nothing) {
            ctx.setWhere(name);
            ctx.fail(QStringLiteral("a %1 holds no components").arg(kindName));
        }
        auto* asWidget = visual ? static_cast<QWidget*>(component) : nullptr;
        // Menu items belong to the component that lists them. For other children the owner is
        // passed down unchanged, so a non-visual component nested in a top-level control still
        // gets the window as its owner.
        QObject* childOwner = inner == Holds::MenuItems ? component : owner;
        createComponents(children, asWidget, childOwner, inner, ctx);
    }
}

void createComponents(const QJsonValue& list, QWidget* container, QObject* owner, Holds holds,
                      LoadContext& ctx) {
    if (!list.isArray()) {
        ctx.fail(QStringLiteral("\"components\" must be a list"));
    }
    // Each component is finished with its whole subtree before its next sibling begins.
    for (const QJsonValue entry : list.toArray()) {
        if (!entry.isObject()) {
            ctx.fail(QStringLiteral("a component must be an object"));
        }
        createComponent(entry.toObject(), container, owner, holds, ctx);
    }
}

} // namespace

void loadFormDescription(LoadTarget& form) {
    // A class without a Description class info gives an empty path; opening that fails and ends in
    // the same exception as an unreadable file.
    const QString path = form.descriptionPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw DescriptionError(QStringLiteral("%1: cannot read the window description").arg(path));
    }
    loadFormDescription(form, file.readAll(), path);
}

// Does the work on JSON already in memory; `sourceName` serves only the error messages. A later
// failure does not undo what has been built by then.
void loadFormDescription(LoadTarget& target, const QByteArray& json, const QString& sourceName) {
    QObject& form = target.loadedObject();
    const QString className = shortName(*form.metaObject());
    LoadContext ctx(target, className, sourceName);
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Only a syntax error gives a null document. Valid JSON with a list at its root gets past this
    // and is stopped by the next check.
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
    const QString described = root.value(QLatin1String("class")).toString();
    // Guards against pairing a window class with another window's description. A missing or
    // non-string "class" reads as an empty string and fails here as well.
    if (described != className) {
        ctx.fail(QStringLiteral("describes class \"%1\", not %2").arg(described, className));
    }
    const QString name = root.value(QLatin1String("name")).toString();
    if (name.isEmpty()) {
        ctx.fail(QStringLiteral("the window needs a name"));
    }
    form.setObjectName(name);

    // Components first, so that the window's own properties can name them.
    const QJsonValue components = root.value(QLatin1String("components"));
    if (!components.isUndefined()) {
        createComponents(components, target.clientArea(), &form, Holds::Controls, ctx);
    }
    // The window's own stored properties and events are the toolkit's window class's; its own
    // class adds only fields and handlers.
    const QMetaObject& stored = target.storedMetaObject();
    // References among the window's properties are queued like those of the components, so
    // runDeferred has to come after this call.
    apply(form, name, objectAt(root, "properties", ctx), className, stored.propertyCount(), ctx);
    bindEvents(form, name, objectAt(root, "events", ctx), className, stored, ctx);
    ctx.runDeferred();

    // The reverse of the check in fillField: there a component needs a field, here a field needs a
    // component. The location is set to the field's name first, so that a failed lookup points at
    // it.
    for (const QMetaProperty& field : fieldsOf(target)) {
        ctx.setWhere(QString::fromLatin1(field.name()));
        ctx.component(QString::fromLatin1(field.name())); // every field has its component
    }
    // Cleared so that an error in a completion step is not blamed on the last field checked.
    ctx.setWhere(QString());
    // Last of all, so that a component's loaded() finds properties, handlers and references in
    // place.
    ctx.runLoaded();
}

} // namespace tempolumen::toolkit
