// The mode's rate and the presents' times, told to the one owner, and the
// full-screen mode to ask for.
#include "platform/real/display/display_rate.h"

#include <cstdint>

#include "platform/machine/presenting_rate.h"
#include "platform/real/display/title_notice.h"
#include "platform/real/display/window.h"

namespace real_pc {
namespace {

using presenting_schedule::Rate;

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;

bool vsyncPaced = false;
// -1 until the first measurement, so it matches no real display.
int displayIndex = -1;

// Whole seconds and the remainder are scaled apart because ticks * 1e9 would overflow 64 bits:
// with a 1 GHz counter, after about 18 seconds.
uint64_t nowNanoseconds()
{
    const uint64_t ticks = SDL_GetPerformanceCounter();
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    return ticks / frequency * kNanosecondsPerSecond +
           ticks % frequency * kNanosecondsPerSecond / frequency;
}

// The rate the display's mode reports, or none.
Rate rateOfMode(int display)
{
    SDL_DisplayMode mode{};
    // SDL gives a refresh rate of 0 when it does not know it; that ends as "none" too.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return Rate{static_cast<uint64_t>(mode.refresh_rate), 1};
    }
    return Rate{0, 1};
}

// A window that has no renderer yet counts as not in step.
bool presentsInStepWithVsync(SDL_Window* window)
{
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    SDL_RendererInfo info{};
    return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

} // namespace

void displayRateMeasureAgain(SDL_Window* window)
{
    displayIndex = SDL_GetWindowDisplayIndex(window);
    vsyncPaced = presentsInStepWithVsync(window);
    presenting_rate::displayReported(rateOfMode(displayIndex));
}

void displayRateNotice(SDL_Window* window)
{
    char line[96];
    presenting_rate::describeChoice(line, sizeof line);
    titleNoticeShow(window, line);
}

void displayRatePresented()
{
    // Without vsync a present's time says nothing about when the display refreshed, so it is not
    // passed on.
    if (vsyncPaced) {
        presenting_rate::displayRefreshSeen(nowNanoseconds());
    }
}

void displayRateWindowEvent(SDL_Window* window, const SDL_Event& event)
{
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED ||
                                          event.window.event == SDL_WINDOWEVENT_MOVED)) {
        // Dragging a window sends many move events; only arriving on another display measures
        // again.
        if (SDL_GetWindowDisplayIndex(window) != displayIndex) {
            displayRateMeasureAgain(window);
        }
    } else if (event.type == SDL_DISPLAYEVENT) {
        // A display event can mean a change behind the same index, so the index is not compared
        // here.
        displayRateMeasureAgain(window);
    }
}

// Looks only at modes of the desktop's own size. On false, mode is left untouched.
bool displayRateFullScreenMode(SDL_Window* window, SDL_DisplayMode& mode)
{
    if (presenting_rate::choice().choice != presenting_schedule::RateChoice::display) {
        return false;
    }
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode desktop{};
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &desktop) != 0) {
        return false;
    }
    // The rate is the outer loop, so a 70 Hz mode anywhere in the list wins over a 140 Hz one,
    // which fits two refreshes into each 70 Hz period.
    for (const int hertz : {70, 140}) {
        for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
            SDL_DisplayMode offered{};
            if (SDL_GetDisplayMode(display, i, &offered) == 0 && offered.w == desktop.w &&
                offered.h == desktop.h && offered.refresh_rate == hertz) {
                mode = offered;
                return true;
            }
        }
    }
    return false;
}

void displayRateReportForHelp()
{
    // Has to precede the video start-up, where SDL would otherwise install its own handlers for
    // interrupt and terminate signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    preferRealDisplays();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return;
    }
    // There is no window to ask, so the first display stands in.
    presenting_rate::displayReported(rateOfMode(0));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace real_pc
