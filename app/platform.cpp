#include "app/platform.h"

#include <QByteArray>
#include <QtGlobal>

#include <csignal>

namespace tempolumen::app {

void preferX11Platform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    }
}

void preferQtEventDispatcher() {
    qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
}

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace tempolumen::app
