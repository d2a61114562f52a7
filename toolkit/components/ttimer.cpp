/*
 * Runs one timer of the TimerSource while the component's settings call for it. Setters, loaded()
 * and changes to the OnTimer connections all lead to updateTimer(), which stops the timer and arms
 * a new one if every condition holds; each tick then emits OnTimer. Suspension is kept apart from
 * this, so it outlasts a re-arming.
 */
#include "toolkit/components/ttimer.h"

#include "toolkit/base/errors.h"

#include <QMetaMethod>

namespace tempolumen::toolkit {

TTimer::TTimer(QObject* parent) : QObject(parent), source_(TimerSource::current()) {}

TTimer::~TTimer() {
    stop();
}

void TTimer::setInterval(std::uint16_t interval) {
    if (interval == interval_) {
        return; // same period: keep the phase
    }
    interval_ = interval;
    updateTimer();
}

void TTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    updateTimer();
}

void TTimer::setOnTimer(std::function<void(TObject*)> handler) {
    // Keeps the two notify functions from re-arming during the swap, so the timer is updated once,
    // at the end.
    settingHandler_ = true;
    disconnect(this, &TTimer::OnTimer, nullptr, nullptr);
    if (handler) {
        connect(
            this, &TTimer::OnTimer, this,
            [handler = std::move(handler)](TObject* sender) {
                runHandler([&] { handler(sender); });
            },
            Qt::DirectConnection);
    }
    settingHandler_ = false;
    updateTimer(); // a refusal reaches the caller
}

// Connecting a further handler to a running timer also restarts its period.
void TTimer::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&TTimer::OnTimer) && !settingHandler_) {
        // Called inside QObject::connect: a refused timer is reported, not thrown through Qt.
        invokeHandler([this] { updateTimer(); });
    }
}

void TTimer::disconnectNotify(const QMetaMethod& signal) {
    // An invalid method: every connection of the timer went at once.
    if ((!signal.isValid() || signal == QMetaMethod::fromSignal(&TTimer::OnTimer)) &&
        !settingHandler_) {
        invokeHandler([this] { updateTimer(); });
    }
}

void TTimer::loaded() {
    loading_ = false;
    updateTimer();
}

void TTimer::suspend() {
    if (suspended_) {
        return;
    }
    suspended_ = true;
    if (id_ != 0) {
        source_.suspendTimer(id_);
    }
}

std::uint64_t TTimer::resume() {
    if (!suspended_) {
        return 0;
    }
    suspended_ = false;
    // With no timer armed nothing fell due, so the count is 0.
    return id_ != 0 ? source_.resumeTimer(id_) : 0;
}

void TTimer::stop() {
    if (id_ != 0) {
        source_.stopTimer(id_);
        id_ = 0;
    }
}

void TTimer::updateTimer() {
    stop();
    // Until loaded() clears loading_, the setters just store their values.
    if (loading_ || interval_ == 0 || !enabled_ ||
        !isSignalConnected(QMetaMethod::fromSignal(&TTimer::OnTimer))) {
        return;
    }
    id_ = source_.startTimer(interval_, [this] { tick(); });
    if (id_ == 0) {
        throw OutOfResources(QStringLiteral("Not enough timers available"));
    }
    // A timer armed during a suspension starts out suspended, and resume() finds it by the new id.
    if (suspended_) {
        source_.suspendTimer(id_);
    }
}

void TTimer::tick() {
    if (!isSignalConnected(QMetaMethod::fromSignal(&TTimer::OnTimer))) {
        stop(); // the handler's receiver is gone, which Qt does not tell disconnectNotify
        return;
    }
    emitEvent([this] { emit OnTimer(this); });
}

} // namespace tempolumen::toolkit
