#include "toolkit/base/timer_source.h"

#include <QEvent>
#include <QSocketNotifier>

#include <cerrno>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tempolumen::toolkit {
namespace {

TimerSource* installed = nullptr;

timespec fromMs(int ms) {
    timespec t{};
    t.tv_sec = ms / 1000;
    t.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000L;
    return t;
}

} // namespace

TimerSource& TimerSource::current() {
    if (installed != nullptr) {
        return *installed;
    }
    static SystemTimerSource system;
    return system;
}

void TimerSource::install(TimerSource* source) {
    installed = source;
}

// The event loop sends a watched descriptor's readiness to its notifier as an event; taking it
// here, rather than through the notifier's activated signals and a connection, leaves the beat
// with the read and the tick alone.
class SystemTimerSource::Expiry final : public QSocketNotifier {
public:
    Expiry(int fd, std::function<void()> onTick)
        : QSocketNotifier(fd, QSocketNotifier::Read), fd_(fd), onTick_(std::move(onTick)) {}
    ~Expiry() override { closeTimer(); }
    Q_DISABLE_COPY_MOVE(Expiry)

    int fd() const { return fd_; }
    // Stops watching and gives the timer back; the object itself may still be on the stack.
    void closeTimer() {
        setEnabled(false);
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::SockAct) {
            return QSocketNotifier::event(event);
        }
        std::uint64_t expirations = 0;
        if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations) {
            return true; // nothing due (spurious wake-up)
        }
        // A tick may stop its own timer, which lets this object go once the loop is back: call
        // a copy, and touch nothing of this afterwards.
        const std::function<void()> tick = onTick_;
        tick();
        return true;
    }

private:
    int fd_;
    std::function<void()> onTick_;
};

SystemTimerSource::SystemTimerSource() = default;

SystemTimerSource::~SystemTimerSource() = default;

TimerSource::TimerId SystemTimerSource::startTimer(int intervalMs, std::function<void()> onTick) {
    if (refuse_ || intervalMs <= 0) {
        return 0;
    }
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    itimerspec schedule{};
    schedule.it_interval = fromMs(intervalMs);
    schedule.it_value = fromMs(intervalMs);
    if (::timerfd_settime(fd, 0, &schedule, nullptr) != 0) {
        ::close(fd);
        return 0;
    }
    const TimerId id = nextId_++;
    timers_[id] = std::make_unique<Expiry>(fd, std::move(onTick));
    return id;
}

void SystemTimerSource::stopTimer(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    // The watcher may be the one whose tick is running now: let it go once that is over (or
    // with this source, if no event loop runs again).
    Expiry* expiry = it->second.release();
    timers_.erase(it);
    expiry->closeTimer();
    expiry->setParent(this);
    expiry->deleteLater();
}

void SystemTimerSource::suspendTimer(TimerId id) {
    // The kernel goes on counting expirations on the timer's grid; nothing wakes the program.
    if (const auto it = timers_.find(id); it != timers_.end()) {
        it->second->setEnabled(false);
    }
}

std::uint64_t SystemTimerSource::resumeTimer(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end() || it->second->isEnabled()) {
        return 0;
    }
    std::uint64_t expirations = 0;
    if (::read(it->second->fd(), &expirations, sizeof expirations) != sizeof expirations) {
        expirations = 0; // none fell due (EAGAIN)
    }
    it->second->setEnabled(true);
    return expirations;
}

} // namespace tempolumen::toolkit
