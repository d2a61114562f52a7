// A crash is reported as the X display lost only while Qt's platform connects to the server;
// a crash after that (in the program's own start-up, say), and any crash in a sanitizer build,
// is reported as itself. Each case crashes a child process.
#include "app/startup_checks.h"

#include <QGuiApplication>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An application object whose own constructor crashes, after Qt's platform is up.
class CrashingApplication : public QGuiApplication {
public:
    CrashingApplication(int& argc, char** argv) : QGuiApplication(argc, argv) {
        std::raise(SIGSEGV);
    }
};

enum class When { WhileConnecting, InOwnConstructor };

struct Outcome {
    int status = 0;
    QByteArray said;
};

Outcome crashChild(When when) {
    int out[2];
    if (::pipe(out) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDERR_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        std::signal(SIGSEGV, SIG_DFL); // the program's, not the test runner's crash report
        tempolumen::app::reportCrashWhileConnectingAsLostDisplay();
        if (when == When::WhileConnecting) {
            std::raise(SIGSEGV); // where Qt's first round trips would crash
        }
        int argc = 1;
        char name[] = "test_crash_report";
        char* argv[] = {name, nullptr};
        CrashingApplication application(argc, argv);
        ::_exit(0);
    }
    ::close(out[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        outcome.said.append(buffer, n);
    }
    ::close(out[0]);
    ::waitpid(child, &outcome.status, 0);
    return outcome;
}

} // namespace

Q_DECLARE_METATYPE(When)

class TestCrashReport : public QObject {
    Q_OBJECT
private slots:
    void crashIsReportedAsWhatItIs_data() {
        QTest::addColumn<When>("when");
        QTest::addColumn<bool>("lostDisplay");
#if defined(__SANITIZE_ADDRESS__)
        const bool sanitized = true;
#else
        const bool sanitized = false;
#endif
        QTest::newRow("while Qt connects") << When::WhileConnecting << !sanitized;
        QTest::newRow("in the application's own constructor") << When::InOwnConstructor << false;
    }

    void crashIsReportedAsWhatItIs() {
        QFETCH(When, when);
        QFETCH(bool, lostDisplay);
        const Outcome outcome = crashChild(when);
        const bool saidLost = outcome.said.contains("lost the X display");
        if (lostDisplay) {
            QVERIFY2(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 1,
                     outcome.said.constData());
            QVERIFY2(saidLost, outcome.said.constData());
        } else {
            // Killed by the crash (or by the sanitizers' abort after their report).
            QVERIFY2(WIFSIGNALED(outcome.status), outcome.said.constData());
            QVERIFY2(!saidLost, outcome.said.constData());
        }
    }
};

QTEST_APPLESS_MAIN(TestCrashReport)
#include "test_crash_report.moc"
