#pragma once

#include <QString>

class QWidget;

namespace tempolumen::toolkit {

// Gives a control a new description and tells assistive technology that it changed (Qt sets it
// without a word), so that a reader that keeps what it read of the control reads it again. To
// have it spoken at once, see AccessibleAnnouncement.
void describeForAssistiveTechnology(QWidget* widget, const QString& description);

} // namespace tempolumen::toolkit
