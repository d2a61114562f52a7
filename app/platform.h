#pragma once

namespace tempolumen::app {

// Runs on X11 (XWayland on a Wayland session) unless the user chose a platform: the strip's
// place on the screen is part of what it is, and only X11 lets a window choose it.
void preferX11Platform();

// Qt's own event dispatcher instead of GLib's: it wakes up on time for the beat timers, where
// GLib's runs milliseconds late at short periods.
void preferQtEventDispatcher();

// A write to an X server that has just gone raises SIGPIPE, which would end the program with
// 141 before the X library and Qt see the broken connection and report it (exit code 1).
void ignoreBrokenPipes();

} // namespace tempolumen::app
