#pragma once

#include <QObject>

#include <exception>

namespace tempolumen::toolkit {

// Where an error that escaped an event handler goes: the application object, which shows it in
// its error box (qobject_cast<HandlerErrorSink*>(QCoreApplication::instance())).
class HandlerErrorSink {
public:
    virtual ~HandlerErrorSink() = default;
    virtual void HandleException(const std::exception_ptr& error) = 0;
};

} // namespace tempolumen::toolkit

Q_DECLARE_INTERFACE(tempolumen::toolkit::HandlerErrorSink, "tempolumen.toolkit.HandlerErrorSink")
