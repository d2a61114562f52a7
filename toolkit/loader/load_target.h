#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QWidget>

namespace tempolumen::toolkit {

// What the loader builds a description into, without knowing the window's class (the windows sit
// a layer above the loader): an object whose toolkit class holds the stored properties and
// events, and whose own class, derived from it, adds the component fields and the handlers.
class LoadTarget {
public:
    virtual ~LoadTarget() = default;
    virtual QObject& loadedObject() = 0;
    // The toolkit's window class: its properties and events are the stored ones; what comes
    // after them in the object's meta-object is the window class's own.
    virtual const QMetaObject& storedMetaObject() const = 0;
    // Where the controls live.
    virtual QWidget* clientArea() const = 0;
    // The file the description is read from.
    virtual QString descriptionPath() const = 0;
};

} // namespace tempolumen::toolkit
