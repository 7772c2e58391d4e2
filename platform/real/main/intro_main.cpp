// The intro on the real PC: the window on this, the process's main thread,
// and the program on a thread of its own.
#include <SDL.h>

#include <cstdio>

#include "platform/desktop/pc_options.h"
#include "platform/machine/presenting_rate.h"
#include "platform/real/display/wayland_seat.h"
#include "platform/real/display/window.h"
#include "platform/real/real_machine.h"
#include "platform/real/terminal/standard_descriptors.h"

int main(int argc, char** argv)
{
    real_pc::standardDescriptorsMakeSafe();
    // The PC's own options, before anything starts: --help and --version
    // end here, and so does a wrong one.
    const desktop::PcOptions options = desktop::readPcOptionsOrExit(argc, argv);
    presenting_rate::choose(options.rate);
    // The terminal's own handlers restore it on every signal; SDL's would
    // turn Ctrl-C from outside into a quit event instead.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    real_pc::preferRealDisplays();
    // Audio is the voice driver's to start, when the card is initialised.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || !real_pc::windowOpen(options)) {
        if (real_pc::waylandCompositorWithoutSeat()) {
            std::fprintf(stderr,
                         "intro: cannot open a display (the Wayland compositor offers no seat)\n");
            return 1;
        }
        // The two variables that say where a window may go, as they stood.
        const char* x = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr,
                     "intro: cannot open a display (DISPLAY %s%s, WAYLAND_DISPLAY %s%s): %s\n",
                     x != nullptr ? "is " : "not set", x != nullptr ? x : "",
                     wayland != nullptr ? "is " : "not set", wayland != nullptr ? wayland : "",
                     SDL_GetError());
        return 1;
    }
    real_pc::realMachineStart(options);
    real_pc::windowRun();
}
