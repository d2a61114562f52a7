#pragma once

#include <QString>

class QWidget;

namespace tempolumen::toolkit {

// Gives a control a new description and tells assistive technology that it changed: Qt sets it
// without a word, and a reader speaks a new description of the control it is on.
void describeForAssistiveTechnology(QWidget* widget, const QString& description);

} // namespace tempolumen::toolkit
