#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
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
    // Milliseconds on a monotonic clock; the timers run on it.
    virtual std::int64_t nowMs() const = 0;

    static TimerSource& current();
    // Installs a source for the components created from now on; nullptr restores the system's.
    static void install(TimerSource* source);
};

// Timers of the event loop (precise, so a 500 ms beat neither wanders nor runs fast), delivered
// in whichever loop is running, nested modal loops included.
class SystemTimerSource final : public QObject, public TimerSource {
public:
    TimerId startTimer(int intervalMs, std::function<void()> onTick) override;
    void stopTimer(TimerId id) override;
    std::int64_t nowMs() const override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::unordered_map<int, std::function<void()>> ticks_;
};

} // namespace tempolumen::toolkit
