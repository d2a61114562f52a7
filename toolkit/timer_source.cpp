/*
 * Supplies periodic timers and a steady clock, from an installed source or else from a system one
 * created on first use. Callbacks are kept by Qt timer id, and timerEvent looks them up there.
 */
#include "toolkit/timer_source.h"

#include <QTimerEvent>

#include <chrono>

namespace tempolumen::toolkit {
namespace {

TimerSource* installed = nullptr;

} // namespace

TimerSource& TimerSource::current() {
    if (installed != nullptr) {
        return *installed;
    }
    static SystemTimerSource system;
    return system;
}

// The pointer is not owned, so the source must outlive its installation.
void TimerSource::install(TimerSource* source) { installed = source; }

TimerSource::TimerId SystemTimerSource::startTimer(int intervalMs, std::function<void()> onTick) {
    const int id = QObject::startTimer(intervalMs, Qt::PreciseTimer);
    // Qt returns 0 when no timer could be started; nothing is stored then.
    if (id != 0) {
        ticks_[id] = std::move(onTick);
    }
    return id;
}

void SystemTimerSource::stopTimer(TimerId id) {
    // Stopping an unknown or already stopped id does nothing.
    if (ticks_.erase(id) != 0) {
        killTimer(id);
    }
}

std::int64_t SystemTimerSource::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemTimerSource::timerEvent(QTimerEvent* event) {
    const auto it = ticks_.find(event->timerId());
    if (it == ticks_.end()) {
        return;
    }
    // A tick may stop its own timer or start others; call a copy.
    const std::function<void()> tick = it->second;
    tick();
}

} // namespace tempolumen::toolkit
