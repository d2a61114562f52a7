/*
 * Keeps one announcement interface per window, found again through an id stored as a dynamic
 * property on that window. announce() looks it up or registers it, then say() stores the text and
 * sends a hide event followed by a show event. A client that reacts queries the overrides, which
 * answer from that text and a guarded window pointer.
 */
#include "toolkit/accessibility/accessible_announcement.h"

#include <QAccessible>
#include <QWidget>

namespace tempolumen::toolkit {
namespace {

// The window's announcement, by the id Qt gave it; Qt deletes the interfaces it holds.
constexpr const char* AnnouncementProperty = "tempolumenAnnouncement";

} // namespace

AccessibleAnnouncement::AccessibleAnnouncement(QWidget* window) : window_(window) {}

void AccessibleAnnouncement::announce(QWidget* window, const QString& message) {
    if (!QAccessible::isActive() || message.isEmpty()) {
        return;
    }
    // Before the first message the property is unset, so the id is 0, no interface is found and a
    // new one is registered.
    auto id = window->property(AnnouncementProperty).value<QAccessible::Id>();
    auto* announcement = static_cast<AccessibleAnnouncement*>(QAccessible::accessibleInterface(id));
    if (announcement == nullptr) {
        announcement = new AccessibleAnnouncement(window);
        id = QAccessible::registerAccessibleInterface(announcement);
        window->setProperty(AnnouncementProperty, QVariant::fromValue(id));
    }
    announcement->say(message);
}

void AccessibleAnnouncement::say(const QString& message) {
    // Stored before the events go out, since a reader may ask for text() as soon as they arrive.
    message_ = message;
    // Shown anew each time: a reader speaks a notification when it comes, not while it stays.
    QAccessibleEvent hide(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hide);
    QAccessibleEvent show(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&show);
}

bool AccessibleAnnouncement::isValid() const {
    // The QPointer turns null once the window is destroyed, which a registered interface can
    // outlive.
    return window_ != nullptr;
}

QWindow* AccessibleAnnouncement::window() const {
    return window_ != nullptr ? window_->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleAnnouncement::parent() const {
    return window_ != nullptr ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
}

QString AccessibleAnnouncement::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? message_ : QString();
}

QAccessible::State AccessibleAnnouncement::state() const {
    QAccessible::State state;
    state.invalid = window_ == nullptr;
    state.invisible = window_ == nullptr || !window_->isVisible();
    return state;
}

} // namespace tempolumen::toolkit
