// The page's rate: the rate chosen (?rate=, or the control below the
// canvas), the animation frames' rate as measured, and the clock the
// program's waits end by.
//
// With `vga` the waits end by the page's own clock, as on a real PC: each
// animation frame paints the latest finished refresh. Smooth, with
// `display` or a number, the clock moves only at animation frames, by the
// measured frame period each time: animation frame i stands at
// (i + 1/2) frame periods, as the presenting schedule counts host
// refreshes, so each frame paints exactly the refreshes the schedule gives
// it, one each at a matching rate. The period is the median interval over
// the first half second, made exact by the mean of the intervals near it,
// and measured again when the median moves away (a window taken to another
// monitor). Until it is known the page's clock stands in.
#include <algorithm>
#include <cstdint>

#include "platform/machine/presenting_schedule.h"
#include "platform/machine/rate_text.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_pc.h"

namespace {

using presenting_schedule::Rate;
using presenting_schedule::RateChoice;

constexpr double kMeasuringMilliseconds = 500;
constexpr int kMostIntervals = 64;
// Intervals this near the median count for the mean; a median this far
// from the period in use is a new display.
constexpr double kNearMedian = 0.05;
constexpr double kNewDisplay = 0.03;
constexpr double kLongestInterval = 100;
// Before the first measure, a display is taken to run at 60 Hz.
constexpr double kFirstGuessMilliseconds = 1000.0 / 60;

presenting_schedule::RateSetting chosen{};
double intervals[kMostIntervals];
int intervalCount = 0;
double measuringSince = -1;
double lastFrameAt = -1;
double periodMilliseconds = 0;

// The smooth clock: frames counted since it was set at anchorMilliseconds.
double anchorMilliseconds = 0;
uint64_t framesSinceAnchor = 0;

bool rateChanged = true;

bool smooth()
{
    return chosen.choice != RateChoice::vga;
}

Rate displayRate()
{
    const double period = periodMilliseconds > 0 ? periodMilliseconds : kFirstGuessMilliseconds;
    // The period to the nanosecond: a rate of 1e9 refreshes per so many
    // nanosecond-seconds.
    return presenting_schedule::lowestTerms(
        Rate{1'000'000'000, static_cast<uint64_t>(period * 1e6 + 0.5)});
}

void tellThePage()
{
    char line[96];
    Rate display = displayRate();
    if (periodMilliseconds > 0) {
        // The screen's rate as a viewer knows it: the whole Hz it is near.
        const double hertz = presenting_schedule::hertz(display);
        const double whole = static_cast<double>(static_cast<uint64_t>(hertz + 0.5));
        if (hertz / whole - 1 < 0.002 && whole / hertz - 1 < 0.002) {
            display = Rate{static_cast<uint64_t>(whole), 1};
        }
    }
    rate_text::describeRate(line, sizeof line, chosen, display);
    web_pc::pageRateLine(line, smooth(), periodMilliseconds > 0);
}

double median(double* values, int count)
{
    std::nth_element(values, values + count / 2, values + count);
    return values[count / 2];
}

void adopt(double measured, double now)
{
    periodMilliseconds = measured;
    anchorMilliseconds = now;
    framesSinceAnchor = 0;
    rateChanged = true;
    tellThePage();
}

// The median and the mean of the intervals near it.
double measure()
{
    double sorted[kMostIntervals] = {};
    std::copy(intervals, intervals + intervalCount, sorted);
    const double middle = median(sorted, intervalCount);
    double sum = 0;
    int near = 0;
    for (int i = 0; i < intervalCount; ++i) {
        if (intervals[i] > middle * (1 - kNearMedian) &&
            intervals[i] < middle * (1 + kNearMedian)) {
            sum += intervals[i];
            ++near;
        }
    }
    return near > 0 ? sum / near : middle;
}

} // namespace

namespace web_pc {

void presentingChoose(presenting_schedule::RateSetting setting)
{
    chosen = setting;
    rateChanged = true;
    // The smooth clock starts afresh from the page's.
    anchorMilliseconds = pageMilliseconds();
    framesSinceAnchor = 0;
    tellThePage();
}

presenting_schedule::RateSetting presentingChoice()
{
    return chosen;
}

void animationFrame(double frameMilliseconds)
{
    ++framesSinceAnchor;
    // A page in another tab has no animation frames: the gap until it
    // shows again is no display's period.
    if (lastFrameAt >= 0 && frameMilliseconds - lastFrameAt > kLongestInterval) {
        measuringSince = -1;
    } else if (lastFrameAt >= 0) {
        const double interval = frameMilliseconds - lastFrameAt;
        if (measuringSince < 0) {
            measuringSince = lastFrameAt;
            intervalCount = 0;
        }
        if (intervalCount < kMostIntervals) {
            intervals[intervalCount++] = interval;
        }
        const bool first = periodMilliseconds == 0;
        if (first ? frameMilliseconds - measuringSince >= kMeasuringMilliseconds
                  : intervalCount == kMostIntervals) {
            const double measured = measure();
            const double off = measured / periodMilliseconds - 1;
            if (first || off > kNewDisplay || off < -kNewDisplay) {
                adopt(measured, frameMilliseconds);
            }
            measuringSince = -1;
        }
    }
    lastFrameAt = frameMilliseconds;
}

bool presentingByAnimationFrames()
{
    return smooth() && periodMilliseconds > 0;
}

double presentingMilliseconds()
{
    if (!presentingByAnimationFrames()) {
        return pageMilliseconds();
    }
    return anchorMilliseconds + (static_cast<double>(framesSinceAnchor) + 0.5) * periodMilliseconds;
}

double presentingOriginForDueNow(double target)
{
    const double halfFrame = presentingByAnimationFrames() ? periodMilliseconds / 2 : 0;
    return presentingMilliseconds() - halfFrame - target;
}

bool presentingTakeRate(Rate& rate)
{
    if (!rateChanged) {
        return false;
    }
    rateChanged = false;
    rate = presenting_schedule::emulatedRate(chosen, displayRate());
    return true;
}

} // namespace web_pc
