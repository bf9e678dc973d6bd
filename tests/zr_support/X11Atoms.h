#pragma once

// A bare virtual display has no window manager, so the atoms that a window manager
// would have made do not exist there, and the framework, which looks them up without
// creating them, then sets window properties under atom 0 and the X server kills the
// process. Creating them once, before the framework opens its display, makes windows
// work in tests. Nothing happens where there is no display.

#if defined(__linux__)
 #include <dlfcn.h>
#endif

namespace zrtest
{

inline bool createWindowManagerAtoms()
{
#if ! defined(__linux__)
    return false; // X11 only
#else
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);

    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (x11 == nullptr)
        return false;

    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    bool done = false;

    if (openDisplay != nullptr && internAtom != nullptr)
    {
        // Kept where leak checkers can see it: it lives as long as the process.
        static void* display = nullptr;
        display = openDisplay (nullptr);

        if (display != nullptr)
        {
            for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                      "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                      "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                      "_NET_WM_STATE_FULLSCREEN", "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS",
                                      "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
                                      "KWM_WIN_DECORATION", "_WIN_HINTS" })
                internAtom (display, name, 0);

            // The connection stays open: when the last client leaves, the server resets and
            // forgets every atom made since it started.
            done = true;
        }
    }

    return done; // the library stays loaded with the connection
#endif
}

// Runs before main, and so before the framework's first look at the display.
inline const bool windowManagerAtomsCreated = createWindowManagerAtoms();

} // namespace zrtest
