// An X server has a full-screen-capable manager when the root window names
// a live manager window (_NET_SUPPORTING_WM_CHECK, which names itself the
// same way) and lists _NET_WM_STATE_FULLSCREEN among what it supports
// (_NET_SUPPORTED). A manager that ended leaves the root's properties
// behind, naming a window that no longer exists.
#include "platform/real/display/window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace real_pc {
namespace {

bool lookupFailed = false;

int noteLookupFailure(Display*, XErrorEvent*)
{
    lookupFailed = true;
    return 0;
}

// The first window id in a WINDOW property, or None.
Window windowProperty(Display* display, Window of, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window found = None;
    if (XGetWindowProperty(display, of, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

bool atomListed(Display* display, Window of, Atom property, Atom wanted)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool listed = false;
    if (XGetWindowProperty(display, of, property, 0, 4096, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<unsigned long*>(data);
        for (unsigned long i = 0; i < count && !listed; ++i) {
            listed = atoms[i] == wanted;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return listed;
}

} // namespace

bool windowManagerDoesFullScreen(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);

    // The window the root names may be gone: that error is an answer here,
    // not a fault, so it is caught for these few requests only.
    XSync(display, False);
    lookupFailed = false;
    const auto previous = XSetErrorHandler(noteLookupFailure);
    const Window manager = windowProperty(display, root, check);
    const bool managerLive = manager != None && windowProperty(display, manager, check) == manager;
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!managerLive || lookupFailed) {
        return false;
    }
    return atomListed(display, root, XInternAtom(display, "_NET_SUPPORTED", False),
                      XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}

} // namespace real_pc
