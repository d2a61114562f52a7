#pragma once

#include <QStringList>

// Warnings and critical messages the program logs during a run; every one is a failure.
namespace tempolumen::test::monkey {

void watchWarnings();
void stopWatchingWarnings();
// Those logged since the last clear().
QStringList& unexpectedMessages();

} // namespace tempolumen::test::monkey
