#include "tests/ui/monkey/warnings.h"

namespace tempolumen::test::monkey {

namespace {

// The offscreen platform says so on every popup and every modal showing; nothing to see.
bool isPlatformChatter(const QString& message) {
    return message.startsWith(QLatin1String("This plugin does not support"));
}

QtMessageHandler previousHandler = nullptr;
QStringList messages;

void messageFilter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isPlatformChatter(message)) {
        return;
    }
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        messages << message;
    }
    previousHandler(type, context, message);
}

} // namespace

void watchWarnings() {
    previousHandler = qInstallMessageHandler(messageFilter);
}

void stopWatchingWarnings() {
    qInstallMessageHandler(previousHandler);
}

QStringList& unexpectedMessages() {
    return messages;
}

} // namespace tempolumen::test::monkey
