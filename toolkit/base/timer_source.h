#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace tempolumen::toolkit {

// The one seam through which the components get time: periodic timers and the clock they run
// on. The program uses the system's; tests install their own to drive beats and auto-repeat
// without sleeping.
class TimerSource {
public:
    using TimerId = int;

    virtual ~TimerSource() = default;

    // Starts a periodic timer. Returns 0 when the system refuses to give one.
    virtual TimerId startTimer(int intervalMs, std::function<void()> onTick) = 0;
    virtual void stopTimer(TimerId id) = 0;
    // Stops delivering a timer's ticks while it keeps its grid; resumeTimer delivers them again
    // and says how many fell due in between.
    virtual void suspendTimer(TimerId id) = 0;
    virtual std::uint64_t resumeTimer(TimerId id) = 0;

    static TimerSource& current();
    // Installs a source for the components created from now on; nullptr restores the system's.
    static void install(TimerSource* source);
};

// Kernel timers on the monotonic clock (timerfd), each watched by the event loop. The kernel
// keeps the deadlines absolute, so a period never drifts and a tick is not rounded to a whole
// millisecond; ticks arrive in whichever event loop runs, nested modal loops included. Ticks
// that fall due while the loop is busy are delivered once, as one late tick. The event loop
// hands an expiry straight to the timer's watcher, which calls the tick: no signal in between.
class SystemTimerSource final : public QObject, public TimerSource {
public:
    SystemTimerSource();
    ~SystemTimerSource() override;
    Q_DISABLE_COPY_MOVE(SystemTimerSource)

    TimerId startTimer(int intervalMs, std::function<void()> onTick) override;
    void stopTimer(TimerId id) override;
    void suspendTimer(TimerId id) override;
    std::uint64_t resumeTimer(TimerId id) override;

    // Makes the next startTimer calls fail, as a system out of timers would (fault tests).
    void setRefuse(bool refuse) { refuse_ = refuse; }

private:
    class Expiry; // one timer's timerfd and its watcher

    std::unordered_map<TimerId, std::unique_ptr<Expiry>> timers_;
    TimerId nextId_ = 1;
    bool refuse_ = false;
};

} // namespace tempolumen::toolkit
