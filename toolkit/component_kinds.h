#pragma once

#include "toolkit/load_context.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace tempolumen::toolkit {

using PropertySetter = std::function<void(QObject&, const QJsonValue&, LoadContext&)>;

// A kind of component a stored description can name: how to make one, the properties and
// events it takes, and what it may hold.
struct ComponentKind {
    enum class Holds { Nothing, Controls, MenuItems };

    QString name;
    bool visual = false;
    Holds holds = Holds::Nothing;
    bool menuItem = false;
    std::function<QObject*(QWidget* container, QObject* owner)> create;
    std::map<QString, PropertySetter> properties;
    std::map<QString, PropertySetter> events;
    std::function<void(QObject&)> loaded;
};

// The kind of that name, or nullptr.
const ComponentKind* findComponentKind(const QString& name);
// The properties and events of a window itself.
const ComponentKind& formKind();

} // namespace tempolumen::toolkit
