#pragma once

namespace tempolumen::app {

// Runs on X11 (XWayland on a Wayland session) unless the user chose a platform: the strip's
// place on the screen is part of what it is, and only X11 lets a window choose it.
void preferX11Platform();

// Qt's own event dispatcher instead of GLib's: it wakes up on time for the beat timers, where
// GLib's runs milliseconds late at short periods.
void preferQtEventDispatcher();

// Qt looks into the runtime folder (XDG_RUNTIME_DIR) at start and creates it, or one of its
// own under TMPDIR, where there is none fit to use; the program needs none and creates no
// folder. Where the desktop offers none, Qt is pointed where nothing can be created, and its
// complaints about that are not passed on.
void withholdUnusableRuntimeFolder();

// A write to an X server that has just gone raises SIGPIPE, which would end the program with
// 141 before the X library and Qt see the broken connection and report it (exit code 1).
void ignoreBrokenPipes();

} // namespace tempolumen::app
