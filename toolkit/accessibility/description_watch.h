#pragma once

#include "toolkit/base/timer_source.h"

#include <QAccessible>

#include <vector>

namespace tempolumen::toolkit {

class AccessibleGraphic;

// Tells assistive technology of figures whose description changed at a pace a person can
// follow: a lamp that changes fifty times a second is announced once a second, with what it
// shows then. A reader that asks in between is told what it shows now. Only figures with an
// interface are watched, and only while a reader listens: the watch has no timer otherwise.
class DescriptionWatch : public QAccessible::ActivationObserver {
public:
    static constexpr int PeriodMs = 1000;

    static DescriptionWatch& instance();

    void add(AccessibleGraphic* graphic);
    void remove(AccessibleGraphic* graphic);

    void accessibilityActiveChanged(bool active) override;

private:
    DescriptionWatch();
    // Runs the timer while there is something to watch for someone.
    void update(bool active);
    void check();

    std::vector<AccessibleGraphic*> watched_;
    TimerSource* timers_ = nullptr;
    TimerSource::TimerId timer_ = 0;
};

} // namespace tempolumen::toolkit
