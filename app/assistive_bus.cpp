#include "app/assistive_bus.h"

#include "app/bus_wire.h"

#include <QByteArray>
#include <QtGlobal>

#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace tempolumen::app {
namespace {

// An address libdbus refuses at once, without starting anything: no bus for Qt.
constexpr char NoBus[] = "disabled:";
// Long enough for any bus that is there; the answer only counts before the first window anyway.
constexpr std::chrono::seconds GiveUpAfter{5};
// How long the first window waits for a bus that has begun to answer (a busy machine's
// scheduler can hold a live bus back that long; one that never answers is not waited for).
constexpr std::chrono::seconds FinishWithin{2};

// Whether the buses answer: the accessibility bus given directly, or the session bus and, if
// the desktop runs the accessibility bus's launcher, that bus too (Qt will connect to it).
bool answers(const std::string& session, const std::string& accessibility, int wakeFd,
             std::atomic<bool>& heard) {
    const BusWire::Clock::time_point deadline = BusWire::Clock::now() + GiveUpAfter;
    if (!accessibility.empty()) {
        BusWire a11y(wakeFd, deadline, &heard);
        return a11y.open(accessibility);
    }
    BusWire bus(wakeFd, deadline, &heard);
    if (!bus.open(session)) {
        return false;
    }
    const std::optional<BusWire::Reply> launched =
        bus.call({"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "NameHasOwner", std::string("org.a11y.Bus")});
    const std::optional<bool> running = launched ? launched->asBool() : std::nullopt;
    if (!running) {
        return false;
    }
    if (!*running) {
        return true; // no accessibility bus now; Qt watches for one from here on
    }
    const std::optional<BusWire::Reply> reply =
        bus.call({"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", std::nullopt});
    const std::optional<std::string> address = reply ? reply->asString() : std::nullopt;
    if (!address) {
        return false;
    }
    BusWire a11y(wakeFd, deadline);
    return a11y.open(*address);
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
        asking_ = std::thread([this] {
            answered_ = answers(session_, accessibility_, wake_[0], heard_);
            const std::lock_guard lock(mutex_);
            done_ = true;
            finished_.notify_all();
        });
    } catch (const std::system_error&) {
        done_ = true; // no thread to spare (ulimit -u): no accessibility, as with no answer
    }
}

AssistiveBus::~AssistiveBus() {
    stop();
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
    bool inTime = false;
    {
        std::unique_lock lock(mutex_);
        inTime =
            done_ || (heard_ && finished_.wait_for(lock, FinishWithin, [this] { return done_; }));
    }
    stop(); // joined: from here no thread of ours reads the environment
    if (!inTime || !answered_) {
        return;
    }
    if (!accessibility_.empty()) {
        qputenv("AT_SPI_BUS_ADDRESS", QByteArray::fromStdString(accessibility_));
    } else {
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(session_));
    }
}

} // namespace tempolumen::app
