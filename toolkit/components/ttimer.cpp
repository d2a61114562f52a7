#include "toolkit/components/ttimer.h"

#include "toolkit/base/errors.h"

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

void TTimer::setOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    updateTimer();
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
    if (loading_ || interval_ == 0 || !enabled_ || !onTimer_) {
        return;
    }
    id_ = source_.startTimer(interval_, [this] { tick(); });
    if (id_ == 0) {
        throw OutOfResources(QStringLiteral("Not enough timers available"));
    }
    if (suspended_) {
        source_.suspendTimer(id_);
    }
}

void TTimer::tick() {
    invokeHandler([this] { onTimer_(this); });
}

} // namespace tempolumen::toolkit
