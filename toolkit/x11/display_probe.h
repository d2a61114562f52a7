#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace tempolumen::toolkit {

// What keeps the program from running on the X display `display` names, if anything: no server
// there, a connection refused, no such screen, or a screen whose pixels Qt cannot paint (fewer
// than 15 bits, or colour-mapped). Connects once, on a connection of its own.
std::optional<std::string> x11DisplayProblem(const QByteArray& display);

} // namespace tempolumen::toolkit
