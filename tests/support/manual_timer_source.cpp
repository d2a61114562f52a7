/*
 * Keeps timers in a map and fires them on a simulated clock that moves only in advance(). That
 * method picks the earliest due timer again and again until none is due by the target time,
 * running the tick or, for a suspended timer, counting it as missed.
 */
#include "tests/support/manual_timer_source.h"

#include <algorithm>
#include <utility>

namespace tempolumen::test {

toolkit::TimerSource::TimerId ManualTimerSource::startTimer(int intervalMs,
                                                            std::function<void()> onTick) {
    if (refuse_) {
        // Ids start at 1, so 0 can stand for a refused start.
        return 0;
    }
    const TimerId id = nextId_++;
    // The interval is at least 1, since a zero period would never carry the due time past the
    // target and advance() would not end.
    timers_[id] = Timer{std::max(intervalMs, 1), now_ + std::max(intervalMs, 1), std::move(onTick)};
    return id;
}

void ManualTimerSource::stopTimer(TimerId id) {
    timers_.erase(id);
}

void ManualTimerSource::suspendTimer(TimerId id) {
    if (const auto it = timers_.find(id); it != timers_.end()) {
        it->second.suspended = true;
    }
}

std::uint64_t ManualTimerSource::resumeTimer(TimerId id) {
    const auto it = timers_.find(id);
    if (it == timers_.end() || !it->second.suspended) {
        return 0;
    }
    it->second.suspended = false;
    // Hands over the missed ticks and resets them, so the next suspension counts from zero.
    return std::exchange(it->second.missed, 0);
}

bool ManualTimerSource::delivers(TimerId id) const {
    const auto it = timers_.find(id);
    return it != timers_.end() && !it->second.suspended;
}

// Two timers of 30 and 50 ms started now and advanced by 100 tick at 30, 50, 60, 90 and 100. When
// two are due together, the lower id goes first.
void ManualTimerSource::advance(std::int64_t ms) {
    const std::int64_t target = now_ + ms;
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due <= target &&
                (next == timers_.end() || it->second.due < next->second.due)) {
                next = it;
            }
        }
        if (next == timers_.end()) {
            break;
        }
        now_ = next->second.due;
        next->second.due += next->second.interval;
        if (next->second.suspended) {
            ++next->second.missed; // on its grid, but not delivered
            continue;
        }
        // Copied because the tick may stop its own timer, which erases the entry and the function
        // stored in it.
        const std::function<void()> tick = next->second.onTick;
        tick(); // may stop or start timers
    }
    now_ = target;
}

int ManualTimerSource::intervalOf(TimerId id) const {
    const auto it = timers_.find(id);
    return it == timers_.end() ? 0 : it->second.interval;
}

std::int64_t ManualTimerSource::dueOf(TimerId id) const {
    const auto it = timers_.find(id);
    return it == timers_.end() ? -1 : it->second.due;
}

} // namespace tempolumen::test
