#include "app/platform.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace tempolumen::app {

void preferX11Platform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    }
}

namespace {

QtMessageHandler passOn = nullptr;

void withoutRuntimeComplaints(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) &&
        message.startsWith(QLatin1String("QStandardPaths: "))) {
        return;
    }
    if (passOn != nullptr) {
        passOn(type, context, message);
    }
}

// As Qt (and the XDG base directory rules) want it: a real folder, the user's, for the user
// alone.
bool fitRuntimeFolder(const QByteArray& path) {
    struct stat about {};
    return path.startsWith('/') && ::lstat(path.constData(), &about) == 0 &&
           S_ISDIR(about.st_mode) && about.st_uid == ::geteuid() && (about.st_mode & 0777) == 0700;
}

} // namespace

void withholdUnusableRuntimeFolder() {
    if (fitRuntimeFolder(qgetenv("XDG_RUNTIME_DIR"))) {
        return;
    }
    // Qt's fallback is $TMPDIR/runtime-<user>; under /dev/null neither it nor anything else
    // can be made, and Qt goes on without a runtime folder.
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QByteArrayLiteral("/dev/null"));
    passOn = qInstallMessageHandler(withoutRuntimeComplaints);
}

void preferQtEventDispatcher() {
    qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
}

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace tempolumen::app
