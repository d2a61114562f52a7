#include "app/assistive_bus.h"

#include "app/bus_probe.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QLatin1String>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tempolumen::app {
namespace {

using Clock = BusProbe::Clock;

// An address libdbus refuses at once, without starting anything: no bus for Qt.
constexpr char NoBus[] = "disabled:";
// One round of questions; the answer only counts before the first window anyway.
constexpr std::chrono::seconds GiveUpAfter{5};
// How long the first window waits for buses that have fallen silent (a loaded desktop at login
// answers each message some 100-300 ms late), and for buses that keep answering at all.
constexpr std::chrono::milliseconds QuietFor{600};
constexpr std::chrono::seconds FinishWithin{3};
// How long a bus that answered the check may then keep silent while a connection of Qt's waits
// on it (its authentication, its hello): three times the latest answer of a loaded desktop, and
// what the first window may wait for a bus that has stalled since the check.
constexpr std::chrono::milliseconds GreetingSilence{1000};
// A round that failed (a bus not yet listening, a registry still starting) is asked again.
constexpr std::chrono::milliseconds FirstPause{50};
constexpr std::chrono::milliseconds LongestPause{800};
// Qt 6.4's accessibility bridge connects to the accessibility bus under this name, and Qt hands
// out an open connection of that name whatever address it is asked for: opened first, through
// the relay, it is the bridge's, whether the bus is named by the session bus, the root window or
// the environment. Cut by the relay, it stays there unconnected, and the bridge, given it, has no
// accessibility instead of a wait. A Qt that names it otherwise connects on its own, as before
// this, and ours is merely idle.
constexpr char QtAccessibilityConnection[] = "a11y";

struct Round {
    bool answered = false; // a round to trust, whatever it found
    bool usable = false;   // an accessibility bus a reader wants, its registry there
    // Where the buses that answered listen: the session bus, where it named the accessibility
    // bus, and the accessibility bus.
    std::optional<BusProbe::Peer> session;
    std::optional<BusProbe::Peer> accessibility;
};

// The session bus's word on the accessibility bus, its questions asked at once: whether it runs,
// whether a reader wants it (either property, as Qt reads them; or Qt's own switch for readers
// that do not say so) and its address (for one that does not run: no such name, nothing
// started). The address, where it may be used.
Round askSession(BusProbe& bus, std::string& address) {
    const std::string a11y = "org.a11y.Bus";
    const std::string path = "/org/a11y/bus";
    const std::string properties = "org.freedesktop.DBus.Properties";
    const std::vector<BusProbe::Reply> replies = bus.askAll({
        {"org.freedesktop.DBus",
         "/org/freedesktop/DBus",
         "org.freedesktop.DBus",
         "NameHasOwner",
         {a11y}},
        {a11y, path, properties, "Get", {"org.a11y.Status", "ScreenReaderEnabled"}},
        {a11y, path, properties, "Get", {"org.a11y.Status", "IsEnabled"}},
        {a11y, path, a11y, "GetAddress", {}},
    });
    const std::optional<bool> launched = replies[0].boolean;
    if (!launched) {
        return {};
    }
    if (!*launched) {
        return {true, false, {}, {}};
    }
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        const std::optional<bool>& reader = replies[1].property;
        const std::optional<bool>& enabled = replies[2].property;
        if (!reader && !enabled) {
            return {};
        }
        if (!reader.value_or(false) && !enabled.value_or(false)) {
            return {true, false, {}, {}};
        }
    }
    if (!replies[3].text) {
        return {};
    }
    address = *replies[3].text;
    return {true, true, {}, {}};
}

// The accessibility bus where the registry answers on it, given directly or as the session bus
// names it, and only if a reader wants it (as Qt decides).
Round askOnce(const std::string& session, const std::string& accessibility, int wakeFd,
              const std::function<void()>& heard) {
    const Clock::time_point deadline = Clock::now() + GiveUpAfter;
    std::string address = accessibility;
    std::optional<BusProbe::Peer> sessionPeer;
    if (!BusProbe::triesAny(address.empty() ? session : address)) {
        return {true, false, {}, {}}; // autolaunch: and the like never will answer: not asked again
    }
    if (address.empty()) {
        BusProbe bus(wakeFd, deadline, heard);
        if (!bus.open(session)) {
            return {};
        }
        const Round said = askSession(bus, address);
        if (!said.usable) {
            return said;
        }
        sessionPeer = bus.peer();
        if (!sessionPeer) {
            return {}; // a bus not on a unix socket after all: nothing to relay
        }
    }
    BusProbe a11y(wakeFd, deadline, heard);
    // Qt's first call goes to the registry, and would start it: so may this one, which waits
    // for it instead of Qt's main thread.
    if (!a11y.open(address) || !a11y.ask({"org.a11y.atspi.Registry",
                                          "/org/a11y/atspi/accessible/root",
                                          "org.freedesktop.DBus.Peer",
                                          "Ping",
                                          {},
                                          true})
                                    .returned) {
        return {};
    }
    const std::optional<BusProbe::Peer> reached = a11y.peer();
    if (!reached) {
        return {};
    }
    return {true, true, sessionPeer, reached};
}

} // namespace

AssistiveBus::AssistiveBus()
    : session_(qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString()),
      accessibility_(qgetenv("AT_SPI_BUS_ADDRESS").toStdString()) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", NoBus);
    qunsetenv("AT_SPI_BUS_ADDRESS");
    if ((session_.empty() && accessibility_.empty()) || ::pipe2(wake_, O_CLOEXEC) != 0) {
        done_ = true;
        return;
    }
    try {
        asking_ = std::thread([this] { ask(); });
    } catch (const std::system_error&) {
        done_ = true; // no thread to spare (ulimit -u): no accessibility, as with no answer
    }
}

AssistiveBus::~AssistiveBus() {
    stop();
}

void AssistiveBus::ask() {
    const auto heard = [this] {
        const std::lock_guard lock(mutex_);
        lastWord_ = Clock::now();
        changed_.notify_all();
    };
    Round round;
    for (std::chrono::milliseconds pause = FirstPause;; pause = std::min(pause * 2, LongestPause)) {
        round = askOnce(session_, accessibility_, wake_[0], heard);
        pollfd wake{wake_[0], POLLIN, 0};
        if (round.answered || ::poll(&wake, 1, static_cast<int>(pause.count())) != 0) {
            break;
        }
    }
    const std::lock_guard lock(mutex_);
    usable_ = round.usable;
    sessionPeer_ = round.session;
    accessibilityPeer_ = round.accessibility;
    done_ = true;
    changed_.notify_all();
}

void AssistiveBus::stop() {
    if (asking_.joinable()) {
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], "x", 1);
        asking_.join();
    }
    for (int& fd : wake_) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

void AssistiveBus::offer() {
    bool usable = false;
    std::optional<BusProbe::Peer> session;
    std::optional<BusProbe::Peer> accessibility;
    {
        std::unique_lock lock(mutex_);
        const Clock::time_point asked = Clock::now();
        while (!done_) {
            const Clock::time_point until =
                std::min(asked + FinishWithin, std::max(asked, lastWord_) + QuietFor);
            if (Clock::now() >= until) {
                break;
            }
            changed_.wait_until(lock, until);
        }
        usable = usable_;
        session = sessionPeer_;
        accessibility = accessibilityPeer_;
    }
    stop(); // joined: no thread of ours reads the environment, and the relays' never do
    // Qt 6.4 given AT_SPI_BUS_ADDRESS connects to that bus, asks no session bus, and does not
    // register there by itself: the session bus is Qt's only where it names the accessibility bus.
    const bool namedBySession = accessibility_.empty();
    if (!usable || !accessibility || (namedBySession && !session)) {
        return;
    }
    if (namedBySession) {
        sessionRelay_.emplace(session->address, session->length, GreetingSilence);
    }
    accessibilityRelay_.emplace(accessibility->address, accessibility->length, GreetingSilence);
    if ((namedBySession && sessionRelay_->address().empty()) ||
        accessibilityRelay_->address().empty()) {
        sessionRelay_.reset();
        accessibilityRelay_.reset();
        return; // no socket or no thread for one: no bus, as with a silent one
    }
    if (namedBySession) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(sessionRelay_->address()));
    } else {
        qputenv("AT_SPI_BUS_ADDRESS", QByteArray::fromStdString(accessibilityRelay_->address()));
    }
    // Last: Qt's D-Bus thread starts with it, and the environment is left as it is from here.
    // Waits no longer than the relay lets the bus keep silent; kept by Qt under its name.
    QDBusConnection::connectToBus(QString::fromStdString(accessibilityRelay_->address()),
                                  QLatin1String(QtAccessibilityConnection));
}

} // namespace tempolumen::app
