#include "app/startup_checks.h"

#include "toolkit/x11/display_probe.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace tempolumen::app {
namespace {

// The program's own peak is about 20 (the X connection, the signal pipe, one pipe per thread,
// Qt's image threads included, the timers) plus what font and plugin loading hold for a moment.
constexpr int FilesNeeded = 32;
// It runs in about 120 MB (most of it libraries and thread stacks); below that a thread fails
// to start and Qt waits for it for ever.
constexpr rlim_t AddressSpaceNeeded = rlim_t{256} << 20;

std::string quoted(const QByteArray& text) {
    return '"' + text.toStdString() + '"';
}

// Opens FilesNeeded descriptors at once and lets them go: the limit, what the program inherited
// and what is already open all count, as they will later.
std::optional<std::string> fileProblem() {
    std::vector<int> held;
    const int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (first >= 0) {
        held.push_back(first);
        while (static_cast<int>(held.size()) < FilesNeeded) {
            const int fd = ::fcntl(first, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) {
                break;
            }
            held.push_back(fd);
        }
    }
    const int free = static_cast<int>(held.size());
    for (const int fd : held) {
        ::close(fd);
    }
    if (free >= FilesNeeded) {
        return std::nullopt;
    }
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return "too few files can be open: the limit of " + std::to_string(limit.rlim_cur) +
           " open files (ulimit -n) leaves " + std::to_string(free) + ", the program needs " +
           std::to_string(FilesNeeded);
}

std::optional<std::string> addressSpaceProblem() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= AddressSpaceNeeded) {
        return std::nullopt;
    }
    // As much as the program needs, if the hard limit allows, and no more than that.
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= AddressSpaceNeeded
                              ? AddressSpaceNeeded
                              : limit.rlim_max;
    if (wanted > limit.rlim_cur) {
        limit.rlim_cur = wanted;
        ::setrlimit(RLIMIT_AS, &limit);
    }
    if (limit.rlim_cur >= AddressSpaceNeeded) {
        return std::nullopt;
    }
    return "too little address space: the limit of " + std::to_string(limit.rlim_cur >> 20) +
           " MB (ulimit -v) is below the " + std::to_string(AddressSpaceNeeded >> 20) +
           " MB the program needs";
}

// The platform Qt is going to load, as far as the environment tells.
QByteArray platformName() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    const qsizetype options = chosen.indexOf(':');
    return options < 0 ? chosen : chosen.left(options);
}

std::optional<std::string> displayProblem() {
    const QByteArray platform = platformName();
    const QByteArray display = qgetenv("DISPLAY");
    if (!platform.isEmpty() && platform != "xcb") {
        return std::nullopt; // the user chose another platform
    }
    if (display.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
            qgetenv("XDG_SESSION_TYPE") == "wayland") {
            return std::string("this program needs an X server or Xwayland, and this Wayland "
                               "session offers neither (DISPLAY is not set)");
        }
        return std::string("cannot connect to an X display: DISPLAY is not set");
    }
    return toolkit::x11DisplayProblem(display);
}

QtMessageHandler qtHandler = nullptr;

[[noreturn]] void endWith(const QByteArray& message) {
    const QByteArray line = "tempolumen: " + message + '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.constData(), line.size());
    ::_exit(1); // no clean-up: Qt has just said it cannot go on
}

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) {
        // Qt says so when its event loop finds the connection gone, and then ends the program;
        // when the X library finds it first (a call of Qt's into it while a reparenting window
        // manager's windows go, as the server shuts down), Qt's handler says it differently and
        // the library adds lines of its own before it ends the program. One line either way.
        endWith("lost the X display " + QByteArray::fromStdString(quoted(qgetenv("DISPLAY"))));
    }
    if (qtHandler != nullptr) {
        qtHandler(type, context, message);
    }
    if (type == QtFatalMsg) {
        if (message.contains(QLatin1String("platform plugin")) && platformName() == "xcb") {
            // The display was there a moment ago, at the check; it is gone now.
            endWith("cannot connect to the X display " +
                    QByteArray::fromStdString(quoted(qgetenv("DISPLAY"))));
        }
        endWith(message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit());
    }
    if ((type == QtWarningMsg || type == QtCriticalMsg) &&
        message.startsWith(QLatin1String("QThread::start:"))) {
        // "QThread::start: Thread creation error (Resource temporarily unavailable)"
        const qsizetype open = message.lastIndexOf(QLatin1Char('('));
        const QString reason = open >= 0 && message.endsWith(QLatin1Char(')'))
                                   ? message.mid(open + 1, message.size() - open - 2)
                                   : message;
        endWith(
            "cannot start a thread (" + reason.toLocal8Bit() +
            "): the limit on processes (ulimit -u) or address space (ulimit -v) may be too low");
    }
}

#if !defined(__SANITIZE_ADDRESS__)
std::string lostDisplayMessage;
struct sigaction crashBefore {};
bool reportingCrash = false;

extern "C" void onCrashWhileConnecting(int) {
    [[maybe_unused]] const ssize_t written =
        ::write(STDERR_FILENO, lostDisplayMessage.data(), lostDisplayMessage.size());
    ::_exit(1);
}

void stopReportingCrash() {
    if (reportingCrash) {
        reportingCrash = false;
        sigaction(SIGSEGV, &crashBefore, nullptr);
    }
}
#endif

} // namespace

void reportCrashWhileConnectingAsLostDisplay() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own report says more, of this crash as of any other.
    return;
#else
    lostDisplayMessage = "tempolumen: lost the X display " + quoted(qgetenv("DISPLAY")) +
                         " while connecting to it\n";
    struct sigaction action {};
    action.sa_handler = onCrashWhileConnecting;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &crashBefore);
    reportingCrash = true;
    // Qt runs the pre-routines once its platform has connected and read the screens, before
    // anything else of the application object is made.
    qAddPreRoutine(stopReportingCrash);
#endif
}

void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::optional<std::string> startupProblem() {
    if (auto problem = fileProblem()) {
        return problem;
    }
    if (auto problem = addressSpaceProblem()) {
        return problem;
    }
    return displayProblem();
}

void endOnFatalErrors() {
    qtHandler = qInstallMessageHandler(onQtMessage);
}

} // namespace tempolumen::app
