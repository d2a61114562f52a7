/*
 * Turns the colour choice and the three flags into one comma-separated phrase; each flag is worded
 * in both its states, so the phrase has four parts whichever are set.
 */
#include "ui/main_window/options_description.h"

#include <QStringList>

namespace tempolumen::ui {

QString optionsDescription(const OptionMarks& marks) {
    QString colour;
    switch (marks.colour) {
    case OptionMarks::Colour::Red:
        colour = QStringLiteral("Colour red");
        break;
    case OptionMarks::Colour::Green:
        colour = QStringLiteral("Colour green");
        break;
    case OptionMarks::Colour::Yellow:
        colour = QStringLiteral("Colour yellow");
        break;
    case OptionMarks::Colour::Blue:
        colour = QStringLiteral("Colour blue");
        break;
    case OptionMarks::Colour::Random:
        colour = QStringLiteral("Random colour");
        break;
    }
    // Blue with coolEffect and stayOnTop set gives "Colour blue, cool effect, forwards, stays on
    // top".
    return QStringList{
        colour, marks.coolEffect ? QStringLiteral("cool effect") : QStringLiteral("chase"),
        marks.backwards ? QStringLiteral("backwards") : QStringLiteral("forwards"),
        marks.stayOnTop ? QStringLiteral("stays on top") : QStringLiteral("not on top")}
        .join(QStringLiteral(", "));
}

} // namespace tempolumen::ui
