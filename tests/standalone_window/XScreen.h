#pragma once

// The few X11 calls the window test needs, kept apart from the framework's headers
// (whose names collide with Xlib's).

#include <cstdint>
#include <string>
#include <vector>

namespace xscreen
{
struct Connection;

/** Null when the display cannot be opened. Also makes the window manager's protocol
        names known to the server, which apps look up (and keep) as they start: without a
        window manager they would not exist yet. */
Connection* open (const std::string& displayName);
void close (Connection*);

/** 0xRRGGBB pixels of the screen in an area, row by row; empty when it fails. */
std::vector<std::uint32_t> grab (Connection*, int x, int y, int width, int height);

/** Asks a window to close the way a window manager does (WM_DELETE_WINDOW). */
void requestClose (Connection*, unsigned long window);
}
