/*
 * Swaps Xlib's process-wide error handler for one that keeps the first error, and restores the old
 * one when the scope ends. The handler gets no pointer of ours, so its state is file-wide, and a
 * nested scope would overwrite the saved handler. Xlib buffers requests and errors arrive late,
 * hence a sync before each switch or look.
 */
#include "platform/real/display/x_errors_caught.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace real_pc {

namespace {

Display* display = nullptr;
XErrorHandler previous = nullptr;
bool noted = false;
XErrorEvent first{};

int noteError(Display*, XErrorEvent* error)
{
    if (!noted) {
        noted = true;
        first = *error;
    }
    return 0;
}

} // namespace

XErrorsCaught::XErrorsCaught(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    catching_ = true;
    display = info.info.x11.display;
    // Errors of earlier requests are not ours to note.
    XSync(display, False);
    noted = false;
    previous = XSetErrorHandler(noteError);
}

XErrorsCaught::~XErrorsCaught()
{
    if (catching_) {
        // Errors still on their way must reach noteError, not the restored handler.
        XSync(display, False);
        XSetErrorHandler(previous);
    }
}

bool XErrorsCaught::caught(char* why, size_t size)
{
    if (!catching_) {
        return false;
    }
    XSync(display, False);
    if (!noted) {
        return false;
    }
    char error[128] = "";
    XGetErrorText(display, first.error_code, error, sizeof error);
    int glx = 0;
    int event = 0;
    int errorBase = 0;
    // The server assigns extension opcodes at run time, so GLX's has to be asked for.
    if (XQueryExtension(display, "GLX", &glx, &event, &errorBase) && first.request_code == glx) {
        std::snprintf(why, size, "the X server refused GLX request %d: %s", first.minor_code,
                      error);
    } else {
        std::snprintf(why, size, "the X server refused request %d.%d: %s", first.request_code,
                      first.minor_code, error);
    }
    return true;
}

} // namespace real_pc
