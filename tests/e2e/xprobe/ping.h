#pragma once

#include <cstdint>

// Pings a window the way a window manager does (_NET_WM_PING) and waits for the answer. The
// program answers from its event loop, after every event that reached it before: a wait for
// "the program has seen this input", where nothing on the screen would show it.
bool pingWindow(std::uint32_t window, int timeoutMs);
