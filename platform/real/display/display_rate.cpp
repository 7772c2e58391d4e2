// The rate found from the mode and the presents, handed to the program's
// thread through a count of changes, and the full-screen mode to ask for.
#include "platform/real/display/display_rate.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/machine/rate_text.h"
#include "platform/real/display/title_notice.h"
#include "platform/real/display/window.h"

namespace real_pc {
namespace {

using presenting_schedule::Rate;

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr Rate kRateWithoutMode{60, 1};
constexpr uint64_t kMeasuringNanoseconds = kNanosecondsPerSecond;
constexpr size_t kFewestIntervals = 20;
// The measured rate may differ from the mode's by 1%: for a 60 Hz mode, from 59.4 to 60.6 Hz.
constexpr double kLargestDisagreement = 0.01;
// Four in five intervals within 1/50 of the median.
constexpr uint64_t kSteadyShare = 50;
// Closer than this to the mode's whole Hz, the mode's own figure is meant.
constexpr double kModeFigureMeant = 0.001;

// These five are used without a lock, so the functions that touch them belong on one thread. Only
// the rate and the count below are made to cross to another.
presenting_schedule::RateSetting chosen{};
Rate modeRate = kRateWithoutMode;
bool vsyncPaced = false;
int displayIndex = -1;
std::vector<uint64_t> presentTimes;

std::mutex emulatedLock;
Rate emulated = presenting_schedule::kVgaRate;
std::atomic<uint64_t> emulatedChanges{0};

uint64_t nowNanoseconds()
{
    return SDL_GetPerformanceCounter() * kNanosecondsPerSecond / SDL_GetPerformanceFrequency();
}

// SDL gives the refresh rate in whole Hz, and 0 where it does not know it; then, as when there is
// no display to ask, the fallback rate stands in.
Rate rateOfMode(int display)
{
    SDL_DisplayMode mode{};
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return Rate{static_cast<uint64_t>(mode.refresh_rate), 1};
    }
    return kRateWithoutMode;
}

// Without vsync the time between presents says nothing about the display, so displayRatePresented
// then measures nothing.
bool presentsInStepWithVsync(SDL_Window* window)
{
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    SDL_RendererInfo info{};
    return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

void useDisplayRate(Rate display)
{
    const Rate rate = presenting_schedule::emulatedRate(chosen, display);
    std::lock_guard<std::mutex> held(emulatedLock);
    if (rate.refreshes != emulated.refreshes || rate.seconds != emulated.seconds) {
        // The rate is stored before the count goes up, and both under the lock, so a reader that
        // sees the new count finds this rate or a later one. An unchanged rate leaves the count
        // alone.
        emulated = rate;
        emulatedChanges.fetch_add(1);
    }
}

} // namespace

// The mode's rate is put to use at once and holds unless a measurement replaces it. Clearing the
// times starts a new measurement, so that intervals from two displays are never mixed.
void displayRateMeasureAgain(SDL_Window* window)
{
    displayIndex = SDL_GetWindowDisplayIndex(window);
    modeRate = rateOfMode(displayIndex);
    vsyncPaced = presentsInStepWithVsync(window);
    presentTimes.clear();
    useDisplayRate(modeRate);
}

namespace {

// The median interval of the presents in the first second, where it agrees
// with the mode.
void measureFromPresents()
{
    // Needs at least two present times, or there is no median to read; displayRatePresented calls
    // it only with more than kFewestIntervals of them.
    std::vector<uint64_t> intervals;
    for (size_t i = 1; i < presentTimes.size(); ++i) {
        intervals.push_back(presentTimes[i] - presentTimes[i - 1]);
    }
    // The median, unlike a mean, is hardly moved by a few missed refreshes. This puts the
    // intervals out of order, which the count below does not mind.
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    const uint64_t median = intervals[intervals.size() / 2];
    if (median == 0) {
        return;
    }
    // A display's vsync comes like a clock; presents that only follow the
    // frames as they come (a GL that waits for nothing) do not.
    size_t steady = 0;
    for (const uint64_t interval : intervals) {
        const uint64_t off = interval > median ? interval - median : median - interval;
        // With a median of 16,666,667 ns, an interval up to 333,333 ns away counts as steady. Of
        // 60 intervals, 48 must be.
        steady += off * kSteadyShare <= median ? 1 : 0;
    }
    if (steady * 10 < intervals.size() * 8) {
        return;
    }
    // So many refreshes in so many seconds, kept as whole numbers: a median of 16,722,408 ns
    // stands for 59.8 Hz without rounding the rate itself.
    const Rate measured{kNanosecondsPerSecond, median};
    const double mode = presenting_schedule::hertz(modeRate);
    const double off = presenting_schedule::hertz(measured) / mode - 1;
    if (off > kLargestDisagreement || off < -kLargestDisagreement) {
        return;
    }
    // Against a 60 Hz mode, 59.97 Hz is 0.0005 off and gives the mode's 60, while 59.8 Hz is
    // 0.0033 off and is used as measured.
    useDisplayRate(off < kModeFigureMeant && off > -kModeFigureMeant ? modeRate : measured);
}

} // namespace

void displayRateStart(SDL_Window* window, presenting_schedule::RateSetting setting)
{
    // Stored first, because the measuring below already works out the emulated rate from it.
    chosen = setting;
    displayRateMeasureAgain(window);
}

void displayRateNotice(SDL_Window* window)
{
    char line[96];
    // Describes the mode's rate, even where a measured one is in use.
    rate_text::describeRate(line, sizeof line, chosen, modeRate);
    titleNoticeShow(window, line);
}

void displayRatePresented()
{
    if (!vsyncPaced || chosen.choice != presenting_schedule::RateChoice::display) {
        return;
    }
    // Once the times span a second the measurement is over, whatever came of it, and the list
    // stops growing until displayRateMeasureAgain clears it.
    if (!presentTimes.empty() &&
        presentTimes.back() - presentTimes.front() >= kMeasuringNanoseconds) {
        return;
    }
    presentTimes.push_back(nowNanoseconds());
    // A second with 20 presents or fewer is too thin to judge, and the mode's rate stays.
    if (presentTimes.back() - presentTimes.front() >= kMeasuringNanoseconds &&
        presentTimes.size() > kFewestIntervals) {
        measureFromPresents();
    }
}

void displayRateWindowEvent(SDL_Window* window, const SDL_Event& event)
{
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED ||
                                          event.window.event == SDL_WINDOWEVENT_MOVED)) {
        // A window being dragged sends many of these events; only arriving on another display
        // starts the measurement over.
        if (SDL_GetWindowDisplayIndex(window) != displayIndex) {
            displayRateMeasureAgain(window);
        }
    } else if (event.type == SDL_DISPLAYEVENT) {
        // Here the index is not compared, since after a change among the displays the same index
        // may mean another display or mode.
        displayRateMeasureAgain(window);
    }
}

Rate displayRateEmulated()
{
    std::lock_guard<std::mutex> held(emulatedLock);
    return emulated;
}

// What has been seen is kept once for the whole program, so only one caller may use this; a second
// would take changes away from the first. Where it returns false, rate is left untouched.
bool displayRateTakeChange(Rate& rate)
{
    static uint64_t seen = 0;
    // The count is read before the rate. A change between the two reads is then reported once more
    // on the next call, never missed.
    const uint64_t now = emulatedChanges.load();
    if (now == seen) {
        return false;
    }
    seen = now;
    rate = displayRateEmulated();
    return true;
}

bool displayRateFullScreenMode(SDL_Window* window, SDL_DisplayMode& mode)
{
    if (chosen.choice != presenting_schedule::RateChoice::display) {
        return false;
    }
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode desktop{};
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &desktop) != 0) {
        return false;
    }
    // The rates are the outer loop, so a 70 Hz mode wins over a 140 Hz one wherever they stand in
    // the list. Only modes of the desktop's own size are taken.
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

std::string displayRateHelpLines()
{
    // Has to be set before SDL starts, and keeps it from putting in its own handlers for interrupt
    // and terminate signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    preferRealDisplays();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return "";
    }
    SDL_DisplayMode mode{};
    const bool known = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0;
    // Video is needed only for the question above, so it is let go again before either return.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known) {
        return "";
    }
    const Rate display{static_cast<uint64_t>(mode.refresh_rate), 1};
    const Rate shown =
        presenting_schedule::emulatedRate({presenting_schedule::RateChoice::display, {}}, display);
    char line[160];
    char hertz[16];
    rate_text::writeHertz(hertz, sizeof hertz, shown);
    // The half added rounds the percentage to the nearest whole number: a speed of 0.856 is shown
    // as 86%.
    std::snprintf(line, sizeof line,
                  "\nThis display runs at %d Hz: --rate display shows the show at %s Hz, %d%% "
                  "speed.\n",
                  mode.refresh_rate, hertz,
                  static_cast<int>(100 * presenting_schedule::showSpeed(shown) + 0.5));
    return line;
}

} // namespace real_pc
