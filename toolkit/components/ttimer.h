#pragma once

#include "toolkit/base/events.h"
#include "toolkit/base/timer_source.h"

#include <QObject>

#include <cstdint>
#include <functional>

namespace tempolumen::toolkit {

// A periodic timer component. Giving it a different Interval restarts the period; giving it the
// one it has leaves the phase alone. It runs whenever it is enabled, has a non-zero Interval and
// a handler (a connection to OnTimer), in whichever event loop is running.
class TTimer : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::uint16_t Interval READ Interval WRITE setInterval)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
public:
    Q_INVOKABLE explicit TTimer(QObject* parent);
    ~TTimer() override;
    Q_DISABLE_COPY_MOVE(TTimer)

    std::uint16_t Interval() const { return interval_; }
    // Throws OutOfResources ("Not enough timers available") when the system refuses a timer;
    // the new Interval is kept and the timer stays stopped until the next change arms it.
    void setInterval(std::uint16_t interval);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Replaces every handler of OnTimer by this one (a direct connection).
    void setOnTimer(std::function<void(TObject*)> handler);
    // Whether a system timer is armed now.
    bool running() const { return id_ != 0; }
    // Keeps the timer on its grid without delivering its ticks, for as long as nothing needs
    // them; resume() delivers them again and says how many fell due in between.
    void suspend();
    std::uint64_t resume();
    TimerSource::TimerId timerId() const { return id_; }

    // The description has set every property: arm the timer now.
    Q_INVOKABLE void loaded();

signals:
    void OnTimer(TObject* Sender);

protected:
    // Whether the timer runs depends on whether OnTimer has a handler.
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    void updateTimer();
    void stop();
    void tick();

    TimerSource& source_;
    TimerSource::TimerId id_ = 0;
    std::uint16_t interval_ = 1000;
    bool enabled_ = true;
    bool loading_ = true;
    bool suspended_ = false;
    bool settingHandler_ = false;
};

} // namespace tempolumen::toolkit
