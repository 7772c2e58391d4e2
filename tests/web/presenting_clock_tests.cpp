// The page's presenting clock on the host, with the page's clock and its
// control line recorded: from the first animation frame on, the program's
// waits for its refreshes end one refresh a frame, before the screen is
// measured, across the measure and after it; and the line says what is
// known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/machine/presenting_rate.h"
#include "platform/machine/presenting_schedule.h"
#include "platform/web/web_pc.h"

namespace {

using presenting_schedule::RateChoice;
using presenting_schedule::RateSetting;

double pageNow = 0;
std::string rateLine;
bool rateSmooth = false;

// The program on the page: it waits for each refresh in turn, the first
// wait (and the first after the clock starts afresh) setting its clock's
// origin as emulated_clock.cpp does, each refresh
// lasting as the owner's emulated rate says when it begins.
struct Program {
    bool started = false;
    uint64_t clockStarts = 0;
    double origin = 0;
    double due = 0;

    // The refreshes whose waits the animation frame just seen ends.
    int refreshesEnded()
    {
        const double now = web_pc::presentingMilliseconds();
        if (!started || clockStarts != web_pc::presentingClockStarts()) {
            started = true;
            clockStarts = web_pc::presentingClockStarts();
            origin = web_pc::presentingOriginForDueNow(due);
        }
        int ended = 0;
        while (origin + due <= now) {
            ++ended;
            due += 1000 / presenting_schedule::hertz(presenting_rate::emulated());
        }
        return ended;
    }
};

// Animation frame i of a screen at the given rate, its time a little off
// the grid as a browser's are, and cut to a tenth of a millisecond.
double frameTime(double start, int i, double hertz)
{
    const double wobble = 0.15 * std::sin(i * 1.7);
    return std::floor((start + i * 1000.0 / hertz + wobble) * 10) / 10;
}

struct Row {
    RateSetting setting;
    double screenHz;
    const char* lineAtFirst;
    const char* lineMeasured;
};

// A page opened at each rate: at a rate the screen shows whole, every
// animation frame from the first ends exactly one more refresh, through
// the half second of measuring and the switch to the measure, and on.
TEST(PresentingClock, EveryAnimationFrameFromTheFirstShowsTheNextRefresh)
{
    const Row rows[] = {
        {{RateChoice::number, {60, 1}}, 60, "60 Hz, 86% speed", "60 Hz, 86% speed"},
        {{RateChoice::display, {}},
         60,
         "smooth, measuring the screen",
         "smooth, 60 Hz screen, 86% speed"},
        {{RateChoice::display, {}},
         60000.0 / 1001,
         "smooth, measuring the screen",
         "smooth, 59.94 Hz screen, 86% speed"},
        {{RateChoice::display, {}},
         75,
         "smooth, measuring the screen",
         "smooth, 75 Hz screen, 107% speed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screenHz);
        presenting_rate::reset();
        pageNow = 1234.5;
        web_pc::presentingChoose(row.setting);
        EXPECT_EQ(rateLine, row.lineAtFirst);
        EXPECT_TRUE(rateSmooth);
        Program program;
        const double start = pageNow;
        for (int i = 0; i < 600; ++i) {
            pageNow = frameTime(start, i, row.screenHz);
            web_pc::animationFrame(pageNow);
            const int ended = program.refreshesEnded();
            ASSERT_EQ(ended, 1) << "at animation frame " << i;
        }
        EXPECT_EQ(presenting_rate::displayKnown(), presenting_rate::DisplayKnown::measured);
        EXPECT_EQ(rateLine, row.lineMeasured);
    }
}

// On a screen twice as fast as the rate that `display` gives, each refresh
// shows for two frames once measured; before that, no frame passes a
// refresh over.
TEST(PresentingClock, OnAFastScreenNoFrameEverPassesARefreshOver)
{
    presenting_rate::reset();
    pageNow = 50;
    web_pc::presentingChoose({RateChoice::display, {}});
    Program program;
    int endedAfterMeasure = 0;
    int framesAfterMeasure = 0;
    for (int i = 0; i < 600; ++i) {
        pageNow = frameTime(50, i, 144);
        web_pc::animationFrame(pageNow);
        const int ended = program.refreshesEnded();
        ASSERT_LE(ended, 1) << "at animation frame " << i;
        if (i >= 200) {
            endedAfterMeasure += ended;
            ++framesAfterMeasure;
        }
    }
    EXPECT_EQ(endedAfterMeasure * 2, framesAfterMeasure);
    EXPECT_EQ(rateLine, "smooth, 144 Hz screen, 103% speed");
}

// Exact, the waits end by the page's own clock, whatever the frames do;
// switched to smooth, by the frames, and back.
TEST(PresentingClock, ExactRunsOnThePagesClock)
{
    presenting_rate::reset();
    pageNow = 10;
    web_pc::presentingChoose({RateChoice::vga, {}});
    EXPECT_EQ(rateLine, "exact (70.086 Hz)");
    EXPECT_FALSE(rateSmooth);
    for (int i = 0; i < 80; ++i) {
        pageNow = frameTime(10, i, 60);
        web_pc::animationFrame(pageNow);
    }
    pageNow += 3;
    EXPECT_FALSE(web_pc::presentingByAnimationFrames());
    EXPECT_EQ(web_pc::presentingMilliseconds(), pageNow);
    EXPECT_NEAR(presenting_schedule::hertz(presenting_rate::emulated()), 70.086, 0.001);
    web_pc::presentingChoose({RateChoice::display, {}});
    EXPECT_TRUE(web_pc::presentingByAnimationFrames());
    EXPECT_EQ(rateLine, "smooth, 60 Hz screen, 86% speed");
    EXPECT_EQ(presenting_schedule::hertz(presenting_rate::emulated()), 60);
}

} // namespace

// The page, as far as the presenting clock talks to it.
namespace web_pc {

double pageMilliseconds()
{
    return pageNow;
}

void pageRateLine(const char* line, bool smooth, bool)
{
    rateLine = line;
    rateSmooth = smooth;
}

} // namespace web_pc
