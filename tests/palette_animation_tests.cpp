// The colour work of one frame, read straight from the palette buffer: the
// blue reveal and cycling, the raster bars, the window-frame greys and the
// reds, at the figures the show is built around and through the counter's
// wrap.
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "palette/animate_palette.h"
#include "palette/palette_buffer.h"
#include "vocabulary/frame_state.h"

namespace {

using Colour = std::array<int, 3>;

// A value no step writes, so a test sees which values a frame leaves alone.
constexpr int16_t kUntouched = 1234;

// Value numbers start at 1 and run red, green, blue, so entry 0 holds values 1 to 3, entry 1 holds
// 4 to 6 and entry 65 starts at 196.
Colour entryColour(int entry)
{
    return {PaletteBuffer[3 * entry + 1], PaletteBuffer[3 * entry + 2],
            PaletteBuffer[3 * entry + 3]};
}

int blueOf(int entry)
{
    return PaletteBuffer[3 * entry + 3];
}

// The mismatch check is non-fatal: a coloured entry fails the test, but its red still comes back,
// so the caller's loop goes on and reports the other entries too.
int greyOf(int entry)
{
    const Colour c = entryColour(entry);
    EXPECT_TRUE(c[0] == c[1] && c[1] == c[2]) << "entry " << entry << " is not a grey";
    return c[0];
}

// The reds' own block: entry 116+d has its red at value 348+3d.
int redOf(int d)
{
    return PaletteBuffer[348 + 3 * d];
}

// The four inputs of a frame, in the order the braces at each call give them: counter, bar row,
// bar size, reveal limit. A size of 0 draws no bars, and a limit below 4 reveals no blues.
struct FrameState {
    int16_t counter;
    int16_t row;
    int16_t size;
    int16_t limit;
};

// Sets all four globals before the step runs, so no input is left over from an earlier call. The
// palette buffer is not cleared here: values from the previous frame stay until something writes
// them again, and a test that looks for untouched values has to refill the buffer first.
void animate(const FrameState& s)
{
    frameCounter = s.counter;
    barRow = s.row;
    barSize = s.size;
    revealLimit = s.limit;
    animatePalette();
}

class PaletteAnimationTest : public testing::Test {
  protected:
    // Tests also call this between cases, to put back the marker that the previous case's frame
    // overwrote.
    void SetUp() override
    {
        resetFrameState();
        for (int16_t& value : PaletteBuffer) {
            value = kUntouched;
        }
    }
};

TEST_F(PaletteAnimationTest, FirstFrameLightsOnlyTheFrameGreysAndTheReds)
{
    animate({0, 2, 0, 0});

    // With limit 0 and size 0 neither the blues nor the bars may write. Value 195 is the blue of
    // entry 64, the last before the greys begin at entry 65.
    for (int k = 1; k <= 195; ++k) {
        ASSERT_EQ(PaletteBuffer[k], kUntouched) << "value " << k;
    }
    // Levels climb by 2 from 10 to 56, 24 in all, then start again: entry 80 has 56 and entry 81
    // is back at 10.
    const int greys[] = {26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50,
                         52, 54, 56, 10, 12, 14, 16, 18, 20, 22, 24, 26};
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(greyOf(65 + i), greys[i]) << "entry " << 65 + i;
    }
    const int reds[] = {10, 14, 18, 22, 26};
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(redOf(d), reds[d]) << "entry " << 116 + d;
        EXPECT_EQ(PaletteBuffer[349 + 3 * d], 0) << "green of entry " << 116 + d;
        EXPECT_EQ(PaletteBuffer[350 + 3 * d], kUntouched) << "blue of entry " << 116 + d;
    }
}

TEST_F(PaletteAnimationTest, WritesStayInsideTheAnimatedValues)
{
    // Indexed by value number like the buffer itself, so it needs one element more than there are
    // values, and index 0 must stay untouched too.
    std::vector<bool> mayChange(kPaletteValueCount + 1, false);
    // Blues and bars share this range. 170 is the highest limit used here, and the bars end below
    // it: with size 19, row 28 puts the main bar's last entry at 46 and row 1 the mirror's at 47,
    // whose blue is value 144.
    for (int k = 4; k <= 170; ++k) {
        mayChange[k] = true;
    }
    // The greys of entries 65 to 90: 3 * 65 + 1 = 196 up to 3 * 90 + 3 = 273.
    for (int k = 196; k <= 273; ++k) {
        mayChange[k] = true;
    }
    for (int d = 0; d < 5; ++d) {
        mayChange[348 + 3 * d] = true;
        mayChange[349 + 3 * d] = true;
    }
    // Rows at both ends and in the middle, and counters on both sides of the wrap, where signed
    // remainders could lead a write astray.
    const FrameState states[] = {
        {0, 1, 19, 170},        {60, 28, 19, 170}, {32767, 13, 19, 170},
        {-32768, 16, 19, -768}, {-1, 1, 19, -1},   {170, 2, 19, 170},
    };
    for (const FrameState& s : states) {
        SetUp();
        animate(s);
        for (int k = 0; k <= kPaletteValueCount; ++k) {
            if (!mayChange[k]) {
                ASSERT_EQ(PaletteBuffer[k], kUntouched)
                    << "value " << k << " at counter " << s.counter << ", row " << s.row;
            }
        }
    }
}

TEST_F(PaletteAnimationTest, RevealLimitBoundsTheBlueStep)
{
    struct Case {
        int16_t limit;
        int16_t values4to7[4];
    };
    // The limit is the last value number the step may write, inclusive, and the step starts at
    // value 4, so limits of 3 and below write nothing. Reds and greens are written as 0; only each
    // entry's third value carries the shade.
    const Case cases[] = {
        {-768, {kUntouched, kUntouched, kUntouched, kUntouched}},
        {3, {kUntouched, kUntouched, kUntouched, kUntouched}},
        {4, {0, kUntouched, kUntouched, kUntouched}},
        {5, {0, 0, kUntouched, kUntouched}},
        // 6 is the first limit that reaches entry 1's blue: 30 - (6 rem 30).
        {6, {0, 0, 24, kUntouched}},
        {7, {0, 0, 24, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        animate({0, 2, 0, c.limit});
        for (int k = 4; k <= 7; ++k) {
            EXPECT_EQ(PaletteBuffer[k], c.values4to7[k - 4])
                << "value " << k << ", limit " << c.limit;
        }
    }
}

TEST_F(PaletteAnimationTest, BlueStripesFallByThreePerEntryAndMoveUpEachFrame)
{
    animate({60, 2, 0, 170});
    // Each blue is 30 - ((value number + counter) rem 30). Entry 1 has its blue at value 6: 66 rem
    // 30 is 6, giving 24. Entry 9 has it at value 30: 90 rem 30 is 0, giving 30, so a blue runs
    // from 30 down to 1 and skips 0.
    const int blues[] = {24, 21, 18, 15, 12, 9, 6, 3, 30, 27, 24, 21};
    for (int e = 1; e <= 12; ++e) {
        EXPECT_EQ(entryColour(e), (Colour{0, 0, blues[e - 1]})) << "entry " << e;
    }
    // The limit 170 reaches entry 55 and the red and green of entry 56.
    EXPECT_EQ(blueOf(55), 12);
    EXPECT_EQ(PaletteBuffer[169], 0);
    EXPECT_EQ(PaletteBuffer[170], 0);
    EXPECT_EQ(PaletteBuffer[171], kUntouched);

    // One more on the counter takes one off each blue, and a blue of 1 goes back to 30. Index 0
    // stays unused, as entry 0 is not part of the reveal.
    int before[56];
    for (int e = 1; e <= 55; ++e) {
        before[e] = blueOf(e);
    }
    animate({61, 2, 0, 170});
    for (int e = 1; e <= 55; ++e) {
        EXPECT_EQ(blueOf(e), before[e] == 1 ? 30 : before[e] - 1) << "entry " << e;
    }
}

TEST_F(PaletteAnimationTest, BlueSumsPastTheWrapUseTheirMagnitude)
{
    struct Case {
        int16_t counter;
        int entry;
        int blue;
    };
    // The sum is a signed 16-bit number and its sign is dropped before the remainder. Entry 2 at
    // 32762: 9 + 32762 wraps to -32765, and 30 - (32765 rem 30) is 30 - 5 = 25.
    const Case cases[] = {
        // 6 + 32762 wraps to -32768, which keeps its sign: 30 - (-8).
        {32762, 1, 38},
        {32762, 2, 25},
        {32762, 3, 28},
        // Around the wrap the shading turns: 24, then 23 and 26.
        {32700, 21, 24},
        {32700, 22, 23},
        {32700, 23, 26},
    };
    for (const Case& c : cases) {
        animate({c.counter, 2, 0, 170});
        EXPECT_EQ(blueOf(c.entry), c.blue) << "entry " << c.entry << " at " << c.counter;
    }
}

// A bar entry by entry: up by (6, 4, 2) to the 10th and 11th, then down.
constexpr Colour kBarColours[19] = {
    {6, 4, 2},    {12, 8, 4},   {18, 12, 6},  {24, 16, 8},  {30, 20, 10},
    {36, 24, 12}, {42, 28, 14}, {48, 32, 16}, {54, 36, 18}, {60, 40, 20},
    {60, 40, 20}, {54, 36, 18}, {48, 32, 16}, {42, 28, 14}, {36, 24, 12},
    {30, 20, 10}, {24, 16, 8},  {18, 12, 6},  {12, 8, 4},
};

TEST_F(PaletteAnimationTest, RasterBarsLieWhereTheRowPutsThemAndTheMainBarWins)
{
    // The main bar covers entries row to row + size - 1, and the mirror starts at 30 - row with
    // the same length: row 7, size 10 gives 7 to 16 and 23 to 32. For size 0 the last entry is -1,
    // so no entry matches either range.
    struct Case {
        int16_t row;
        int16_t size;
        int mainFirst, mainLast, mirrorFirst, mirrorLast;
    };
    const Case cases[] = {
        {1, 19, 1, 19, 29, 47},   {28, 19, 28, 46, 2, 20},  {13, 19, 13, 31, 17, 35},
        {16, 19, 16, 34, 14, 32}, {10, 19, 10, 28, 20, 38}, {2, 1, 2, 2, 28, 28},
        {7, 10, 7, 16, 23, 32},   {5, 0, 0, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        animate({500, c.row, c.size, 0});
        for (int e = 1; e <= 50; ++e) {
            Colour expected{kUntouched, kUntouched, kUntouched};
            // The main bar is tested first because it wins where the two overlap; swapping the
            // branches would expect the mirror's colours there.
            if (e >= c.mainFirst && e <= c.mainLast) {
                expected = kBarColours[e - c.mainFirst];
            } else if (e >= c.mirrorFirst && e <= c.mirrorLast) {
                expected = kBarColours[e - c.mirrorFirst];
            }
            EXPECT_EQ(entryColour(e), expected)
                << "entry " << e << ", row " << c.row << ", size " << c.size;
        }
    }
    // Row 10: where the bars overlap, the main bar's 11th entry stands.
    SetUp();
    animate({500, 10, 19, 0});
    EXPECT_EQ(entryColour(20), (Colour{60, 40, 20}));
}

TEST_F(PaletteAnimationTest, BarsReplaceTheBluesOfTheirEntries)
{
    animate({500, 5, 19, 170});
    EXPECT_EQ(entryColour(5), kBarColours[0]);
    // Entry 4 lies just outside the bar and keeps its blue: 15 + 500 = 515, 515 rem 30 is 5, and
    // 30 - 5 = 25.
    EXPECT_EQ(entryColour(4), (Colour{0, 0, 25}));
}

TEST_F(PaletteAnimationTest, FrameGreysFallByTwoEveryThirdFrame)
{
    animate({0, 2, 0, 0});
    int previous[26];
    for (int i = 0; i < 26; ++i) {
        previous[i] = greyOf(65 + i);
    }
    // Each frame is checked against the one before, so the loop must go through the counters one
    // by one. Levels hold for three frames, then drop by 2, with 10 going back to 56.
    for (int16_t counter = 1; counter <= 300; ++counter) {
        animate({counter, 2, 0, 0});
        for (int i = 0; i < 26; ++i) {
            const int grey = greyOf(65 + i);
            int expected = previous[i];
            if (counter % 3 == 0) {
                expected = previous[i] == 10 ? 56 : previous[i] - 2;
            }
            ASSERT_EQ(grey, expected) << "entry " << 65 + i << " at " << counter;
            previous[i] = grey;
        }
    }
}

TEST_F(PaletteAnimationTest, FrameGreysAfterTheWrapRunThroughNegativeLevels)
{
    struct Case {
        int16_t counter;
        int entry;
        int level;
    };
    // The levels fit 10 + 2 * (sum rem 24), where the sum is 32000 + i - counter div 3 in 16 bits
    // and the remainder keeps its sign. At -2301, entry 65 has 32767, remainder 7, level 24; entry
    // 66 has 32768, which wraps to -32768, remainder -8, level -6.
    const Case cases[] = {
        {32767, 65, 22},
        {-32768, 65, -2},
        {-32768, 71, 10},
        {-32768, 72, -36},
        {-32768, 90, 0},
        // The sum for entry 65 + i wraps once counter div 3 reaches i - 768.
        {-2301, 65, 24},
        {-2301, 66, -6},
        {-2304, 65, -6},
        {-2304, 66, -4},
    };
    for (const Case& c : cases) {
        animate({c.counter, 2, 0, -768});
        EXPECT_EQ(greyOf(c.entry), c.level) << "entry " << c.entry << " at " << c.counter;
    }
}

TEST_F(PaletteAnimationTest, RedLevels)
{
    struct Case {
        int16_t counter;
        int levels[5];
    };
    // The levels fit 10 + 2 * ((-counter div 3 + 2d) rem 30), with the sign kept, so rising
    // counters drive them below zero. At 30 the first red is 10 + 2 * -10 = -10. At -84 it is 10 +
    // 2 * 28 = 66, while the second reaches 30, remainder 0, and starts again at 10.
    const Case cases[] = {
        {0, {10, 14, 18, 22, 26}},
        {30, {-10, -6, -2, 2, 6}},
        {60, {-30, -26, -22, -18, -14}},
        // After the wrap: -(-32768) stays negative in that one frame only.
        {-32768, {6, 10, -46, -42, -38}},
        {-32767, {14, 18, 22, 26, 30}},
        {-84, {66, 10, 14, 18, 22}},
        {-1, {10, 14, 18, 22, 26}},
    };
    for (const Case& c : cases) {
        animate({c.counter, 2, 0, 0});
        for (int d = 0; d < 5; ++d) {
            EXPECT_EQ(redOf(d), c.levels[d]) << "entry " << 116 + d << " at " << c.counter;
        }
    }
}

TEST_F(PaletteAnimationTest, EachRedShowsWhatTheOneBeforeShowedSixFramesEarlier)
{
    // The last six frames' reds, slot counter % 6.
    int recent[6][5] = {};
    // Covers each counter from 0 up to the last before the wrap. The loop variable is an int
    // because an int16_t could never pass 32767 and end the loop.
    for (int counter = 0; counter <= 32767; ++counter) {
        animate({static_cast<int16_t>(counter), 2, 0, 0});
        int* slot = recent[counter % 6];
        // The slot still holds the reds of counter - 6 here, so the comparison has to come before
        // the slot is overwritten below. The first six frames have nothing to compare with and
        // only fill the slots.
        if (counter >= 6) {
            for (int d = 0; d < 4; ++d) {
                ASSERT_EQ(redOf(d + 1), slot[d]) << "entry " << 117 + d << " at " << counter;
            }
        }
        for (int d = 0; d < 5; ++d) {
            slot[d] = redOf(d);
        }
    }
}

} // namespace
