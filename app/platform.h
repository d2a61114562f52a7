#pragma once

namespace tempolumen::app {

// Runs on X11 (XWayland on a Wayland session) unless the user chose a platform: the strip's
// place on the screen is part of what it is, and only X11 lets a window choose it.
void preferX11Platform();

} // namespace tempolumen::app
