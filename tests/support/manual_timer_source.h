#pragma once

#include "toolkit/base/timer_source.h"

#include <cstdint>
#include <map>

namespace tempolumen::test {

// A clock that only moves when the test says so. advance() fires every timer that falls due, in
// time order, as the event loop would, without sleeping.
class ManualTimerSource final : public toolkit::TimerSource {
public:
    ManualTimerSource() { toolkit::TimerSource::install(this); }
    ~ManualTimerSource() override { toolkit::TimerSource::install(nullptr); }
    ManualTimerSource(const ManualTimerSource&) = delete;
    ManualTimerSource& operator=(const ManualTimerSource&) = delete;

    TimerId startTimer(int intervalMs, std::function<void()> onTick) override;
    void stopTimer(TimerId id) override;
    void suspendTimer(TimerId id) override;
    std::uint64_t resumeTimer(TimerId id) override;
    // Milliseconds on the test's clock.
    std::int64_t nowMs() const { return now_; }

    void advance(std::int64_t ms);
    // While set, every startTimer is refused, as a system out of timers would.
    void setRefuse(bool refuse) { refuse_ = refuse; }
    int activeTimers() const { return static_cast<int>(timers_.size()); }
    // The period of a running timer, or 0.
    int intervalOf(TimerId id) const;
    // Whether the given timer is running and delivering its ticks.
    bool delivers(TimerId id) const;
    // When the given timer fires next, or -1.
    std::int64_t dueOf(TimerId id) const;

private:
    struct Timer {
        int interval;
        std::int64_t due;
        std::function<void()> onTick;
        bool suspended = false;
        std::uint64_t missed = 0;
    };
    std::map<TimerId, Timer> timers_;
    std::int64_t now_ = 1'000'000;
    TimerId nextId_ = 1;
    bool refuse_ = false;
};

} // namespace tempolumen::test
