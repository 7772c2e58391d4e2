// Two small X clients for the window checks, on the server DISPLAY names:
//   x_helpers close WINDOW  the window manager's close request (WM_PROTOCOLS
//                           with WM_DELETE_WINDOW), which Xvfb alone never
//                           sends
//   x_helpers pointer       "shown" or "hidden": whether the cursor image
//                           has a pixel that is not transparent
// Exit code 2 for no display or bad arguments.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int sendCloseRequest(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
    return 0;
}

int sayWhetherPointerShows(Display* display)
{
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr) {
        return 2;
    }
    bool visible = false;
    for (int i = 0; i < image->width * image->height; ++i) {
        visible = visible || (image->pixels[i] >> 24) != 0;
    }
    XFree(image);
    XCloseDisplay(display);
    std::puts(visible ? "shown" : "hidden");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || argc < 2) {
        return 2;
    }
    if (std::strcmp(argv[1], "close") == 0 && argc == 3) {
        return sendCloseRequest(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
    }
    if (std::strcmp(argv[1], "pointer") == 0 && argc == 2) {
        return sayWhetherPointerShows(display);
    }
    return 2;
}
