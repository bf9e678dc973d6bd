// A bare X server, as the tests get under xvfb-run, has no window manager, and so lacks
// the window-manager atoms that the framework looks up without creating them. Putting
// a window on the desktop then fails with BadAtom. Creating those atoms before the
// framework connects lets the focus tests open a real window. The connection stays open
// so that the server does not reset and forget them.

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

namespace
{

struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using Flush = int (*) (void*);

        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        auto sync = reinterpret_cast<Flush> (dlsym (x11, "XFlush"));

        if (openDisplay == nullptr || internAtom == nullptr || sync == nullptr)
            return;

        auto* display = openDisplay (nullptr);

        if (display == nullptr)
            return;

        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
                                  "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_STATE_SKIP_TASKBAR" })
            internAtom (display, name, 0);

        sync (display);
    }
};

const WindowManagerAtoms windowManagerAtoms;

} // namespace
