#include "toolkit/base/timer_source.h"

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

SystemTimerSource::SystemTimerSource() = default;

SystemTimerSource::~SystemTimerSource() {
    for (auto& [id, timer] : timers_) {
        timer.notifier.reset();
        ::close(timer.fd);
    }
}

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
    Timer& timer = timers_[id];
    timer.fd = fd;
    timer.onTick = std::move(onTick);
    timer.notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(timer.notifier.get(), &QSocketNotifier::activated, this, [this, id] { fire(id); });
    return id;
}

void SystemTimerSource::stopTimer(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    // The notifier may be the one whose signal is running now: let it go once that is over
    // (or with this source, if no event loop runs again).
    QSocketNotifier* notifier = it->second.notifier.release();
    notifier->setEnabled(false);
    notifier->setParent(this);
    notifier->deleteLater();
    ::close(it->second.fd);
    timers_.erase(it);
}

void SystemTimerSource::suspendTimer(TimerId id) {
    // The kernel goes on counting expirations on the timer's grid; nothing wakes the program.
    if (const auto it = timers_.find(id); it != timers_.end()) {
        it->second.notifier->setEnabled(false);
    }
}

std::uint64_t SystemTimerSource::resumeTimer(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end() || it->second.notifier->isEnabled()) {
        return 0;
    }
    std::uint64_t expirations = 0;
    if (::read(it->second.fd, &expirations, sizeof expirations) != sizeof expirations) {
        expirations = 0; // none fell due (EAGAIN)
    }
    it->second.notifier->setEnabled(true);
    return expirations;
}

void SystemTimerSource::fire(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    std::uint64_t expirations = 0;
    if (::read(it->second.fd, &expirations, sizeof expirations) != sizeof expirations) {
        return; // nothing due (spurious wake-up)
    }
    // A tick may stop its own timer or start others; call a copy.
    const std::function<void()> tick = it->second.onTick;
    tick();
}

} // namespace tempolumen::toolkit
