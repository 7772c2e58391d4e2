// The retrace bit as the frame loop sees it: one sync pulse per refresh of
// 800 x 449 dots at 25.175 MHz, and a microsecond of bus time per access.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/headless/headless.h"
#include "platform/machine/refresh_timing.h"
#include "platform/pc.h"

namespace {

constexpr double kRefreshNanoseconds = 800.0 * 449.0 / 25.175e6 * 1e9;

// What a frame does after the wait: the animated palette's 2 selections and
// 285 components.
void uploadLikeAFrame()
{
    dacSetWriteIndex(0);
    for (int component = 0; component < 270; ++component) {
        dacWrite(0);
    }
    dacSetWriteIndex(116);
    for (int component = 0; component < 15; ++component) {
        dacWrite(0);
    }
}

// Polls until the bit is set; the number of polls it took.
int waitForRetrace()
{
    int polls = 1;
    while (!inRetrace()) {
        ++polls;
    }
    return polls;
}

class RetraceClock : public ::testing::Test {
  protected:
    void SetUp() override
    {
        headless::powerOn();
        setVideoMode(kModeGraphics320x200);
    }
};

TEST_F(RetraceClock, FramesOfOneUploadAdvanceExactlyOneRefreshEach)
{
    constexpr int kFrames = 3000;
    waitForRetrace();
    const uint64_t first = headless::nowNanoseconds();
    for (int frame = 1; frame <= kFrames; ++frame) {
        uploadLikeAFrame();
        // The upload carried the pass past the sync pulse: one poll finds the
        // bit clear and sleeps to the next refresh, the next finds it set.
        ASSERT_EQ(waitForRetrace(), 2) << "frame " << frame;
        const double expected = std::ceil(frame * kRefreshNanoseconds);
        ASSERT_NEAR(double(headless::nowNanoseconds() - first), expected, 1.0) << "frame " << frame;
    }
}

TEST_F(RetraceClock, TheBitStaysSetForTheTwoLinesOfTheSyncPulse)
{
    waitForRetrace();
    const uint64_t pulseStart = headless::nowNanoseconds();
    // Each poll is a microsecond on the bus; 1600 dots last 63.56 us.
    int pollsWhileSet = 1;
    while (inRetrace()) {
        ++pollsWhileSet;
        ASSERT_LT(pollsWhileSet, 1000);
    }
    EXPECT_EQ(pollsWhileSet, 64);
    // Polls while the bit was set did not wait; the one that found it clear
    // slept to the next refresh.
    EXPECT_NEAR(double(headless::nowNanoseconds() - pulseStart), kRefreshNanoseconds, 1.0);
}

TEST_F(RetraceClock, APassLongerThanARefreshMissesOneRetrace)
{
    waitForRetrace();
    const uint64_t start = headless::nowNanoseconds();
    // 20 ms of port accesses: longer than one refresh, shorter than two.
    for (int access = 0; access < 20000; ++access) {
        dacWrite(0);
    }
    waitForRetrace();
    EXPECT_NEAR(double(headless::nowNanoseconds() - start), std::ceil(2 * kRefreshNanoseconds),
                1.0);
}

TEST_F(RetraceClock, AHeldBitReadsSetWithoutTheClockMoving)
{
    headless::holdRetrace(true);
    for (int poll = 0; poll < 1000; ++poll) {
        ASSERT_TRUE(inRetrace());
        uploadLikeAFrame();
    }
    EXPECT_EQ(headless::nowNanoseconds(), 0u);

    headless::holdRetrace(false);
    waitForRetrace();
    uploadLikeAFrame();
    EXPECT_FALSE(inRetrace());
}

// At another rate the refresh lasts as long as that rate says, and the
// pulse is the same 2 lines of it; at 70.086 Hz nothing moved.
TEST(RetraceClockAtARate, RefreshesLastTheirRatesPeriodAndThePulseTwoLines)
{
    struct Row {
        refresh_timing::Rate rate;
        double refreshNanoseconds;
        int pollsWhileSet;
    };
    const Row rows[] = {
        {refresh_timing::kVgaRate, kRefreshNanoseconds, 64},
        {{60, 1}, 1e9 / 60, 75},
        {{2997, 50}, 1e9 * 50 / 2997, 75},
        {{165, 2}, 1e9 * 2 / 165, 54},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(double(row.rate.refreshes) / double(row.rate.seconds));
        headless::PowerOnSettings settings;
        settings.refreshRate = row.rate;
        headless::powerOn(settings);
        setVideoMode(kModeGraphics320x200);
        waitForRetrace();
        int pollsWhileSet = 1;
        while (inRetrace()) {
            ++pollsWhileSet;
        }
        EXPECT_EQ(pollsWhileSet, row.pollsWhileSet);
        // The poll that found the bit clear slept to the next pulse.
        ASSERT_EQ(waitForRetrace(), 1);
        const uint64_t first = headless::nowNanoseconds();
        for (int frame = 1; frame <= 600; ++frame) {
            uploadLikeAFrame();
            ASSERT_EQ(waitForRetrace(), 2) << "frame " << frame;
            ASSERT_NEAR(double(headless::nowNanoseconds() - first),
                        std::ceil(frame * row.refreshNanoseconds), 1.0)
                << "frame " << frame;
        }
    }
    headless::powerOn();
}

// A display that changes its rate under the show: the refresh under way is
// seen once and lasts as long as it began to, and the ones after it last as
// the new rate says.
TEST_F(RetraceClock, ANewRateTakesOverFromTheNextRefresh)
{
    for (int frame = 0; frame < 100; ++frame) {
        waitForRetrace();
        uploadLikeAFrame();
    }
    waitForRetrace();
    const uint64_t changedAt = headless::nowNanoseconds();
    headless::setRefreshRate({60, 1});
    // Still the same pulse: the bit stays set, no new retrace begins.
    EXPECT_TRUE(inRetrace());
    uploadLikeAFrame();
    ASSERT_EQ(waitForRetrace(), 2);
    const uint64_t nextBegan = headless::nowNanoseconds();
    EXPECT_NEAR(double(nextBegan - changedAt), 1e9 * 1796 / 125875, 1.0);
    uploadLikeAFrame();
    for (int frame = 1; frame <= 120; ++frame) {
        ASSERT_EQ(waitForRetrace(), 2) << "frame " << frame;
        ASSERT_NEAR(double(headless::nowNanoseconds() - nextBegan), std::ceil(frame * 1e9 / 60),
                    1.0)
            << "frame " << frame;
        uploadLikeAFrame();
    }
    headless::powerOn();
}

} // namespace
