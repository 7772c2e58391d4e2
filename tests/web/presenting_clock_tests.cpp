// The page's presenting clock on the host, with the page's clock and its
// control line recorded: the animation frames' rate as measured, the rate
// the emulated retrace is given, and the clock that moves one frame period
// at each animation frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/machine/presenting_schedule.h"
#include "platform/web/web_pc.h"

namespace {

using presenting_schedule::RateChoice;

double pageNow = 0;
std::string rateLine;
bool rateSmooth = false;

// Animation frames at the given rate for the given time, their times cut
// to a tenth of a millisecond as a browser coarsens them.
void frames(double hertz, double milliseconds)
{
    const double end = pageNow + milliseconds;
    const double start = pageNow;
    for (int i = 1; pageNow < end; ++i) {
        pageNow = start + i * 1000.0 / hertz;
        web_pc::animationFrame(std::floor(pageNow * 10) / 10);
    }
}

double takenHertz()
{
    presenting_schedule::Rate rate;
    return web_pc::presentingTakeRate(rate) ? presenting_schedule::hertz(rate) : 0;
}

// One run through a page's life, in order: the clock's state carries over,
// as on a page.
TEST(PresentingClock, MeasuresTheFramesAndMovesByThem)
{
    web_pc::presentingChoose({RateChoice::vga, {}});
    EXPECT_NEAR(takenHertz(), 70.086, 0.001);
    EXPECT_EQ(rateLine, "exact: 70.086 Hz");
    EXPECT_FALSE(web_pc::presentingByAnimationFrames());

    // Exact, the page's own clock; the frames are measured all the same.
    frames(60, 600);
    EXPECT_EQ(web_pc::presentingMilliseconds(), pageNow);

    // Smooth on a 60 Hz screen: one refresh every frame, the clock one
    // period a frame from the frame it was switched at.
    web_pc::presentingChoose({RateChoice::display, {}});
    EXPECT_TRUE(rateSmooth);
    EXPECT_EQ(rateLine, "smooth on this 60 Hz screen: 86% speed");
    EXPECT_NEAR(takenHertz(), 60, 0.01);
    ASSERT_TRUE(web_pc::presentingByAnimationFrames());
    const double from = web_pc::presentingMilliseconds();
    frames(60, 100);
    EXPECT_NEAR(web_pc::presentingMilliseconds() - from, 6 * 1000.0 / 60, 0.01);

    // Taken to a 144 Hz monitor: measured again within 64 frames, one
    // refresh every two frames.
    frames(144, 500);
    EXPECT_NEAR(takenHertz(), 72, 0.05);
    EXPECT_EQ(rateLine, "smooth on this 144 Hz screen: 103% speed");

    // A hidden page's long gap is no frame period.
    pageNow += 5000;
    frames(144, 500);
    EXPECT_EQ(takenHertz(), 0) << "no new rate";

    // A number of Hz is that rate exactly, whatever the screen's.
    web_pc::presentingChoose({RateChoice::number, {60, 1}});
    EXPECT_EQ(takenHertz(), 60);
    EXPECT_EQ(rateLine, "60 Hz: 86% speed");
}

// The program's clock set, as the page sets it, at its first wait for a
// refresh of 60 Hz on a screen of 60: from then on each animation frame
// ends the wait for exactly one more refresh, and ends it with half a
// frame to spare, though the refreshes last 16,666,667 ns or 16,666,666
// and the frames as long as measured. A refresh due at a frame's very time
// would be seen at that frame or the next as the rounding fell.
TEST(PresentingClock, AtTheScreensOwnRateEachFrameEndsOneRefreshWithHalfAFrameToSpare)
{
    web_pc::presentingChoose({RateChoice::number, {60, 1}});
    frames(60, 1500);
    ASSERT_TRUE(web_pc::presentingByAnimationFrames());
    const auto refreshAt = [](uint64_t refresh) {
        return static_cast<double>((refresh * 1'000'000'000 + 30) / 60) / 1e6;
    };
    const double frame = 1000.0 / 60;
    const double origin = web_pc::presentingOriginForDueNow(refreshAt(1));
    uint64_t due = 1;
    for (int i = 0; i < 600; ++i) {
        frames(60, 1);
        const double now = web_pc::presentingMilliseconds();
        uint64_t ended = 0;
        while (origin + refreshAt(due + 1) <= now) {
            ++due;
            ++ended;
        }
        ASSERT_EQ(ended, 1U) << "at frame " << i;
        ASSERT_NEAR(now - (origin + refreshAt(due)), frame / 2, frame / 4) << "at frame " << i;
    }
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
