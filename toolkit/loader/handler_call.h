#pragma once

#include "toolkit/base/enums.h"
#include "toolkit/base/events.h"

#include <QMetaMethod>
#include <QObject>

namespace tempolumen::toolkit {

// The connection between an event and the window's handler bound to it: a slot of the event's
// shape that runs the handler through runHandler, so that an error in it is reported and never
// unwinds through Qt's signal delivery. Arguments pass by address, so TCloseAction& and char&
// stay in and out. A child of the component; a new event shape is a new slot here.
class HandlerCall : public QObject {
    Q_OBJECT
public:
    HandlerCall(QObject* window, int handlerIndex, QObject* component);

    // The slot that forwards this event, or an invalid method for a shape with none.
    static QMetaMethod forwarderFor(const QMetaMethod& event);

public slots:
    void notify(TObject* Sender);
    void close(TObject* Sender, TCloseAction& Action);
    void keyPress(TObject* Sender, char& Key);

private:
    void forward(void** arguments);

    QObject* window_;
    int handlerIndex_;
};

} // namespace tempolumen::toolkit
