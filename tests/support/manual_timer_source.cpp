#include "tests/support/manual_timer_source.h"

#include <algorithm>

namespace tempolumen::test {

toolkit::TimerSource::TimerId ManualTimerSource::startTimer(int intervalMs,
                                                            std::function<void()> onTick) {
    if (refuse_) {
        return 0;
    }
    const TimerId id = nextId_++;
    timers_[id] = Timer{std::max(intervalMs, 1), now_ + std::max(intervalMs, 1), std::move(onTick)};
    return id;
}

void ManualTimerSource::stopTimer(TimerId id) {
    timers_.erase(id);
}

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
