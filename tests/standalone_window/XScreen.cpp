/*
 * Holds one Xlib connection behind an opaque handle, through which callers read screen pixels and
 * ask a window to close. The handle comes from open and has to end in close, which frees it; the
 * functions that take one do nothing on null.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xscreen
{
struct Connection
{
    Display* display = nullptr;
};

Connection* open (const std::string& displayName)
{
    auto* display = XOpenDisplay (displayName.c_str());

    if (display == nullptr)
        return nullptr;

    XInternAtom (display, "WM_PROTOCOLS", False);
    XInternAtom (display, "WM_DELETE_WINDOW", False);
    XSync (display, False);
    return new Connection { display };
}

void close (Connection* c)
{
    if (c == nullptr)
        return;

    XCloseDisplay (c->display);
    delete c;
}

std::vector<std::uint32_t> grab (Connection* c, int x, int y, int width, int height)
{
    std::vector<std::uint32_t> pixels;

    if (c == nullptr || width <= 0 || height <= 0)
        return pixels;

    // The area must lie wholly on the screen: otherwise the server answers with BadMatch, and
    // Xlib's default handler ends the process instead of returning null.
    auto* image = XGetImage (c->display, DefaultRootWindow (c->display), x, y, (unsigned int) width,
                             (unsigned int) height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return pixels;

    pixels.reserve ((size_t) width * (size_t) height);

    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            pixels.push_back ((std::uint32_t) (XGetPixel (image, col, row) & 0xffffff));

    XDestroyImage (image);
    return pixels;
}

void requestClose (Connection* c, unsigned long window)
{
    if (c == nullptr)
        return;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) window;
    event.xclient.message_type = XInternAtom (c->display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (c->display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (c->display, (Window) window, False, NoEventMask, &event);
    // No reply is awaited here, so without the flush the event could sit in Xlib's buffer while
    // the caller waits for the app to exit.
    XFlush (c->display);
}
}
