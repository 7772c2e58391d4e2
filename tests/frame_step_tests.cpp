// The frame step and the frame state it drives: the bar's path, the
// 600-frame timeline, the order of the step's work, the retrace wait, and a
// run through the counter's wrap after frame 32767.
#include <array>
#include <cstdint>
#include <gtest/gtest.h>

#include "driver/frame_step.h"
#include "palette/palette_buffer.h"
#include "palette/static_ramps.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "screen/glyph_table.h"
#include "vocabulary/frame_state.h"

namespace {

// barRow after each frame: frames 1..45, then a cycle of 53 from frame 46.
constexpr int16_t kFirstBarRows[45] = {2,  2,  3,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7,  8,  8,
                                       9,  10, 11, 12, 13, 16, 17, 19, 20, 21, 21, 22, 23, 23, 24,
                                       25, 25, 25, 26, 26, 26, 27, 27, 27, 27, 27, 28, 28, 28, 28};
constexpr int16_t kBarRowCycle[53] = {1,  1,  1,  1,  1,  2,  2,  2,  2,  2,  3,  3,  3,  3,
                                      4,  4,  5,  5,  6,  6,  7,  7,  8,  9,  10, 11, 12, 13,
                                      16, 17, 18, 19, 20, 21, 22, 23, 23, 24, 24, 25, 25, 26,
                                      26, 26, 27, 27, 27, 27, 27, 28, 28, 28, 28};

int16_t expectedBarRowAfterFrame(int frame)
{
    return frame <= 45 ? kFirstBarRows[frame - 1] : kBarRowCycle[(frame - 46) % 53];
}

TEST(MoveBar, RowsFollowTheFirst45FramesThenThe53FrameCycle)
{
    resetFrameState();
    for (int frame = 1; frame <= 45 + 53 * 20; ++frame) {
        moveBar();
        ASSERT_EQ(barRow, expectedBarRowAfterFrame(frame)) << "frame " << frame;
        ASSERT_GE(barPosition, 1.0f) << "frame " << frame;
        ASSERT_LE(barPosition, 28.0f) << "frame " << frame;
    }
}

TEST(MoveBar, PositionGrowsByATenthThenClosesOnTwentyNineThenRestartsAtOne)
{
    resetFrameState();
    moveBar();
    EXPECT_FLOAT_EQ(barPosition, 2.2f);
    for (int frame = 2; frame <= 20; ++frame) {
        moveBar();
    }
    EXPECT_NEAR(barPosition, 13.455, 0.001);
    // Both rules apply in the frame that passes 14.
    moveBar();
    EXPECT_NEAR(barPosition, 16.2204, 0.0001);
    for (int frame = 22; frame <= 46; ++frame) {
        moveBar();
    }
    EXPECT_EQ(barPosition, 1.0f);
}

// barSize over the 600-frame cycle, said as the show's timeline says it:
// 0 at t 101..102, up by one every 3 frames from 1 at 103, down by one every
// 3 frames from 19 at 401, 0 at 458..459, otherwise kept.
int16_t expectedBarSize(int16_t t, int16_t previous)
{
    if (t == 101 || t == 102 || t == 458 || t == 459) {
        return 0;
    }
    if (t >= 103 && t <= 159) {
        return (t - 103) % 3 == 0 ? static_cast<int16_t>(previous + 1) : previous;
    }
    if (t >= 404 && t <= 457) {
        return (t - 404) % 3 == 0 ? static_cast<int16_t>(previous - 1) : previous;
    }
    return previous;
}

TEST(AdvanceTimeline, BarsAndRevealOverTwoWholeCountersRunsThroughTheWrap)
{
    resetFrameState();
    int16_t previousSize = barSize;
    int16_t previousLimit = revealLimit;
    int32_t wraps = 0;
    for (int32_t frame = 1; frame <= 65536 + 1300; ++frame) {
        frameCounter = static_cast<int16_t>(static_cast<uint16_t>(frame));
        wraps += frameCounter == -32768;
        advanceTimeline();
        const int16_t c = frameCounter;
        const auto t = static_cast<int16_t>(c % 600);

        ASSERT_EQ(barSize, expectedBarSize(t, previousSize)) << "frame " << frame;
        ASSERT_GE(barSize, 0);
        ASSERT_LE(barSize, 19);
        if (c >= 0) {
            ASSERT_EQ(revealLimit, c <= 170 ? c : 170) << "frame " << frame;
        } else if (c == -32768) {
            ASSERT_EQ(revealLimit, -768);
        } else {
            // Rising by one a frame to 0, then from -999 again.
            ASSERT_EQ(revealLimit, previousLimit == 0 ? -999 : previousLimit + 1)
                << "frame " << frame;
        }
        previousSize = barSize;
        previousLimit = revealLimit;
    }
    EXPECT_EQ(wraps, 1);
}

TEST(AdvanceTimeline, FiguresOfTheFirstCycleAndTheWrap)
{
    struct Case {
        int32_t frame;
        int16_t barSize;
        int16_t revealLimit;
    };
    const Case cases[] = {
        {102, 0, 102},         {103, 1, 103},     {157, 19, 157},   {404, 18, 170},
        {458, 0, 170},         {703, 1, 170},     {32767, 19, 170}, {32768, 19, -768},
        {33536, 19, 0},        {33537, 19, -999}, {65536, 19, 0},   {65536 + 100, 19, 100},
        {65536 + 101, 0, 101},
    };
    resetFrameState();
    int32_t frame = 0;
    for (const Case& c : cases) {
        while (frame < c.frame) {
            ++frame;
            frameCounter = static_cast<int16_t>(static_cast<uint16_t>(frame));
            advanceTimeline();
        }
        EXPECT_EQ(barSize, c.barSize) << "frame " << c.frame;
        EXPECT_EQ(revealLimit, c.revealLimit) << "frame " << c.frame;
    }
}

// ---------------------------------------------------------------------------
// The whole step on the headless PC, the show's start-up colour work done.

using Colour = std::array<int, 3>;

Colour colourOf(int entry)
{
    const uint8_t* c = headless::colourTable()[entry];
    return {c[0], c[1], c[2]};
}

class FrameStepTest : public testing::Test {
  protected:
    void SetUp() override
    {
        headless::powerOn();
        setVideoMode(kModeGraphics320x200);
        blackOutColourTable();
        resetGlyphTable();
        resetPaletteBuffer();
        clearPaletteBuffer();
        uploadPalette();
        writeStaticRamps();
        // Left over from a run before: the start values must replace it all.
        frameCounter = 999;
        barPosition = 20.0f;
        barRow = 20;
        barSize = 7;
        revealLimit = 170;
        resetFrameState();
    }
};

TEST_F(FrameStepTest, FirstFrameSeesTheStartValuesAndLeavesFrameOnesState)
{
    frameStep();
    EXPECT_EQ(frameCounter, 1);
    EXPECT_FLOAT_EQ(barPosition, 2.2f);
    EXPECT_EQ(barRow, 2);
    EXPECT_EQ(barSize, 0);
    EXPECT_EQ(revealLimit, 1);

    // The colour rows are still black; the frame's greys and reds are shown.
    for (int e = 0; e <= 64; ++e) {
        EXPECT_EQ(colourOf(e), (Colour{0, 0, 0})) << "entry " << e;
    }
    EXPECT_EQ(colourOf(65), (Colour{26, 26, 26}));
    EXPECT_EQ(colourOf(80), (Colour{56, 56, 56}));
    const int reds[] = {10, 14, 18, 22, 26};
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(colourOf(116 + d), (Colour{reds[d], 0, 0})) << "entry " << 116 + d;
    }
}

TEST_F(FrameStepTest, TheTableShowsTheColoursOfTheCounterBeforeTheStep)
{
    for (int frame = 1; frame <= 61; ++frame) {
        frameStep();
    }
    // Frame 61 computed and uploaded the colours of counter 60.
    const int blues[] = {24, 21, 18, 15, 12, 9, 6, 3, 30, 27, 24, 21};
    for (int e = 1; e <= 12; ++e) {
        EXPECT_EQ(colourOf(e), (Colour{0, 0, blues[e - 1]})) << "entry " << e;
    }
    const int reds[] = {34, 38, 42, 46, 50};
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(colourOf(116 + d), (Colour{reds[d], 0, 0})) << "entry " << 116 + d;
    }
    // Not uploaded after start-up: entry 90's grey, entry 115's "blue".
    EXPECT_EQ(colourOf(90), (Colour{2, 2, 3}));
    EXPECT_EQ(colourOf(115), (Colour{0, 0, 0}));
    EXPECT_EQ(colourOf(121), (Colour{0, 0, 0}));
    EXPECT_EQ(colourOf(0), (Colour{0, 0, 0}));
}

TEST_F(FrameStepTest, BluesSpreadDownARowEveryThreeFramesAndTheBarsComeInFrame104)
{
    for (int frame = 1; frame <= 200; ++frame) {
        frameStep();
        // Entry e is first lit in the frame whose palette work sees counter
        // 3e + 3: entry 1 in frame 7, entry 50 (a band's last row) in 154.
        for (int e = 1; e <= 64; ++e) {
            const bool lit = colourOf(e) != Colour{0, 0, 0};
            ASSERT_EQ(lit, e <= 55 && frame >= 3 * e + 4) << "entry " << e << ", frame " << frame;
        }
        if (frame == 103) {
            EXPECT_EQ(colourOf(1)[0], 0) << "no bar yet";
        }
        if (frame == 104) {
            // One entry of each bar, barRow 1: entries 1 and 29.
            EXPECT_EQ(colourOf(1), (Colour{6, 4, 2}));
            EXPECT_EQ(colourOf(29), (Colour{6, 4, 2}));
            EXPECT_EQ(colourOf(2)[0], 0);
        }
    }
}

TEST_F(FrameStepTest, FramesAdvanceOnePerRefresh)
{
    constexpr double kRefreshNanoseconds = 1e9 / 70.086;
    frameStep();
    const uint64_t start = headless::nowNanoseconds();
    for (int frame = 0; frame < 700; ++frame) {
        frameStep();
    }
    const double refreshes =
        static_cast<double>(headless::nowNanoseconds() - start) / kRefreshNanoseconds;
    EXPECT_NEAR(refreshes, 700.0, 0.5);
}

TEST_F(FrameStepTest, RetraceWaitReturnsAtOnceWhileTheBitIsStillSet)
{
    waitForRetrace();
    EXPECT_TRUE(inRetrace());
    // Still inside the same sync pulse (63.6 us): no wait for the next one.
    const uint64_t start = headless::nowNanoseconds();
    waitForRetrace();
    EXPECT_LT(headless::nowNanoseconds() - start, 60'000u);
}

constexpr Colour kBarColours[19] = {
    {6, 4, 2},    {12, 8, 4},   {18, 12, 6},  {24, 16, 8},  {30, 20, 10},
    {36, 24, 12}, {42, 28, 14}, {48, 32, 16}, {54, 36, 18}, {60, 40, 20},
    {60, 40, 20}, {54, 36, 18}, {48, 32, 16}, {42, 28, 14}, {36, 24, 12},
    {30, 20, 10}, {24, 16, 8},  {18, 12, 6},  {12, 8, 4},
};

bool isBarColour(const Colour& c)
{
    for (const Colour& bar : kBarColours) {
        if (c == bar) {
            return true;
        }
    }
    return false;
}

TEST_F(FrameStepTest, RunsThroughTheCountersWrapWithinItsRanges)
{
    Colour untouchedBands[56];
    for (int32_t frame = 1; frame <= 34000; ++frame) {
        frameStep();
        ASSERT_GE(barRow, 1) << "frame " << frame;
        ASSERT_LE(barRow, 28) << "frame " << frame;
        ASSERT_NE(barRow, 14);
        ASSERT_NE(barRow, 15);
        ASSERT_GE(barSize, 0) << "frame " << frame;
        ASSERT_LE(barSize, 19) << "frame " << frame;
        ASSERT_LE(revealLimit, 170) << "frame " << frame;
        if (frame > 32768) {
            ASSERT_EQ(barSize, 19) << "frame " << frame;
            ASSERT_GE(revealLimit, -999) << "frame " << frame;
            ASSERT_LE(revealLimit, 0) << "frame " << frame;
        }

        switch (frame) {
        case 32763:
            // Entry 1's sum 6 + 32762 wraps to -32768 and keeps its sign.
            EXPECT_EQ(colourOf(1), (Colour{0, 0, 38}));
            break;
        case 32767:
            EXPECT_EQ(frameCounter, 32767);
            EXPECT_EQ(barSize, 19);
            EXPECT_EQ(revealLimit, 170);
            break;
        case 32768:
            EXPECT_EQ(frameCounter, -32768);
            EXPECT_EQ(revealLimit, -768);
            for (int e = 48; e <= 55; ++e) {
                untouchedBands[e] = colourOf(e);
            }
            break;
        case 32769: {
            // The colours of counter -32768.
            const int greys[] = {62, 0, 2, 4, 6, 8, 10, 28, 30};
            for (int i = 0; i < 9; ++i) {
                EXPECT_EQ(colourOf(65 + i), (Colour{greys[i], greys[i], greys[i]}))
                    << "entry " << 65 + i;
            }
            const int reds[] = {6, 10, 18, 22, 26};
            for (int d = 0; d < 5; ++d) {
                EXPECT_EQ(colourOf(116 + d), (Colour{reds[d], 0, 0})) << "entry " << 116 + d;
            }
            break;
        }
        case 32770: {
            const int reds[] = {14, 18, 22, 26, 30};
            for (int d = 0; d < 5; ++d) {
                EXPECT_EQ(colourOf(116 + d), (Colour{reds[d], 0, 0})) << "entry " << 116 + d;
            }
            break;
        }
        default:
            break;
        }
    }
    EXPECT_EQ(frameCounter, static_cast<int16_t>(34000 - 65536));
    EXPECT_EQ(revealLimit, -536);

    // With no reveal after the wrap, the bars leave their colours behind in
    // every entry they pass, and the entries beyond them keep theirs.
    for (int e = 1; e <= 47; ++e) {
        EXPECT_TRUE(isBarColour(colourOf(e))) << "entry " << e;
    }
    for (int e = 48; e <= 55; ++e) {
        EXPECT_EQ(colourOf(e), untouchedBands[e]) << "entry " << e;
    }
    EXPECT_EQ(colourOf(90), (Colour{2, 2, 3}));
    EXPECT_EQ(colourOf(0), (Colour{0, 0, 0}));
}

} // namespace
