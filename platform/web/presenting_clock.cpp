// The page's clock that the program's waits end by, and what the page tells
// the rate's owner (presenting_rate.h): the rate chosen (?rate=, or the
// control below the canvas) and every animation frame, which is a refresh
// of the screen.
//
// With `vga` the waits end by the page's own clock, as on a real PC: each
// animation frame paints the latest finished refresh. Smooth, with
// `display` or a number, the clock moves only at animation frames, from
// the first one on: animation frame i stands half a frame after its own
// start, as the presenting schedule counts host refreshes, so each frame
// paints exactly the refreshes the schedule gives it, one each at a
// matching rate. Until the screen is measured, a frame's start is its own
// time and half a frame is half the last interval; once it is, a frame's
// start is one measured period after the last one's, from the frame at
// which it was measured. The switch moves the clock by no more than the
// difference of two halves of a frame, so no refresh is painted twice or
// passed over.
#include <cstdint>
#include <cstdio>

#include "platform/machine/presenting_rate.h"
#include "platform/machine/presenting_schedule.h"
#include "platform/machine/rate_text.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_pc.h"

namespace {

using presenting_schedule::Rate;
using presenting_schedule::RateChoice;

constexpr double kNanosecondsPerMillisecond = 1e6;
// An interval longer than this is a stall or a hidden page, no frame.
constexpr double kLongestInterval = 100;
// Before the second animation frame, a frame is taken to last as long as
// one of a 60 Hz screen's.
constexpr double kFirstGuessMilliseconds = 1000.0 / 60;

double lastFrameAt = -1;
uint64_t clockStarts = 0;
double lastInterval = kFirstGuessMilliseconds;

// The measured clock: frames counted since it was set at anchorMilliseconds,
// one measured period apart.
bool measured = false;
double periodMilliseconds = 0;
double anchorMilliseconds = 0;
uint64_t framesSinceAnchor = 0;

bool smooth()
{
    return presenting_rate::choice().choice != RateChoice::vga;
}

double measuredPeriod()
{
    const Rate rate = presenting_rate::displayRate();
    return 1000.0 * static_cast<double>(rate.seconds) / static_cast<double>(rate.refreshes);
}

// The start of the latest animation frame on the smooth clock, and how long
// a frame lasts.
double frameStart()
{
    return measured
               ? anchorMilliseconds + static_cast<double>(framesSinceAnchor) * periodMilliseconds
               : lastFrameAt;
}

double framePeriod()
{
    return measured ? periodMilliseconds : lastInterval;
}

void tellThePage()
{
    char line[96];
    const bool screenMeasured =
        presenting_rate::displayKnown() == presenting_rate::DisplayKnown::measured;
    const presenting_schedule::RateSetting chosen = presenting_rate::choice();
    if (chosen.choice == RateChoice::display && !screenMeasured) {
        std::snprintf(line, sizeof line, "smooth, measuring the screen");
    } else {
        rate_text::describeRate(line, sizeof line, chosen, presenting_rate::displayRate());
    }
    web_pc::pageRateLine(line, smooth(), screenMeasured);
}

// The clock goes on from the frame it stands at, one measured period a
// frame.
void followTheMeasure()
{
    anchorMilliseconds = frameStart();
    framesSinceAnchor = 0;
    periodMilliseconds = measuredPeriod();
    measured = true;
    tellThePage();
}

} // namespace

namespace web_pc {

void presentingChoose(presenting_schedule::RateSetting setting)
{
    const bool wasSmooth = smooth();
    presenting_rate::choose(setting);
    if (smooth() != wasSmooth) {
        ++clockStarts;
    }
    // The smooth clock starts afresh from the page's.
    anchorMilliseconds = pageMilliseconds();
    framesSinceAnchor = 0;
    tellThePage();
}

presenting_schedule::RateSetting presentingChoice()
{
    return presenting_rate::choice();
}

void animationFrame(double frameMilliseconds)
{
    ++framesSinceAnchor;
    if (lastFrameAt < 0 && smooth()) {
        ++clockStarts;
    }
    if (lastFrameAt >= 0 && frameMilliseconds - lastFrameAt <= kLongestInterval &&
        frameMilliseconds > lastFrameAt) {
        lastInterval = frameMilliseconds - lastFrameAt;
    }
    lastFrameAt = frameMilliseconds;
    presenting_rate::displayRefreshSeen(
        static_cast<uint64_t>(frameMilliseconds * kNanosecondsPerMillisecond));
    if (presenting_rate::displayKnown() != presenting_rate::DisplayKnown::measured) {
        measured = false;
    } else if (!measured || measuredPeriod() != periodMilliseconds) {
        followTheMeasure();
    }
}

bool presentingByAnimationFrames()
{
    return smooth() && lastFrameAt >= 0;
}

bool presentingAwaitsFirstFrame()
{
    return smooth() && lastFrameAt < 0;
}

double presentingMilliseconds()
{
    if (!presentingByAnimationFrames()) {
        return pageMilliseconds();
    }
    return frameStart() +
           static_cast<double>(presenting_schedule::seenAtHalfPeriods(0)) * framePeriod() / 2;
}

double presentingLongestLateness(double onThePagesClock)
{
    return presentingByAnimationFrames() ? framePeriod() : onThePagesClock;
}

uint64_t presentingClockStarts()
{
    return clockStarts;
}

double presentingOriginForDueNow(double target)
{
    return (presentingByAnimationFrames() ? frameStart() : pageMilliseconds()) - target;
}

} // namespace web_pc
