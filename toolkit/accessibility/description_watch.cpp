#include "toolkit/accessibility/description_watch.h"

#include "toolkit/accessibility/accessible_graphic.h"

#include <algorithm>

namespace tempolumen::toolkit {

DescriptionWatch& DescriptionWatch::instance() {
    // Never destroyed: Qt deletes the interfaces it still holds after the statics are gone.
    static auto* watch = new DescriptionWatch;
    return *watch;
}

DescriptionWatch::DescriptionWatch() {
    QAccessible::installActivationObserver(this);
}

void DescriptionWatch::add(AccessibleGraphic* graphic) {
    watched_.push_back(graphic);
    update(QAccessible::isActive());
}

void DescriptionWatch::remove(AccessibleGraphic* graphic) {
    std::erase(watched_, graphic);
    update(QAccessible::isActive());
}

void DescriptionWatch::accessibilityActiveChanged(bool active) {
    update(active);
}

void DescriptionWatch::update(bool active) {
    const bool wanted = active && !watched_.empty();
    if (wanted && timer_ == 0) {
        // Without a timer the figures are still described when asked, only not announced.
        timers_ = &TimerSource::current();
        timer_ = timers_->startTimer(PeriodMs, [this] { check(); });
    } else if (!wanted && timer_ != 0) {
        timers_->stopTimer(timer_);
        timer_ = 0;
        timers_ = nullptr;
    }
}

void DescriptionWatch::check() {
    // A copy: an announcement may lead Qt to drop an interface of a figure that is going.
    const std::vector<AccessibleGraphic*> now = watched_;
    for (AccessibleGraphic* graphic : now) {
        if (std::find(watched_.begin(), watched_.end(), graphic) != watched_.end()) {
            graphic->announceIfChanged();
        }
    }
}

} // namespace tempolumen::toolkit
