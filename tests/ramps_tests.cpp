// The two fixed ramps as the colour table shows them.
#include <array>
#include <cstdint>
#include <gtest/gtest.h>

#include "palette/palette_buffer.h"
#include "palette/static_ramps.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"

namespace {

using Colour = std::array<int, 3>;

Colour colourOf(int entry)
{
    const uint8_t* c = headless::colourTable()[entry];
    return {c[0], c[1], c[2]};
}

class StaticRampsTest : public testing::Test {
  protected:
    void SetUp() override
    {
        headless::powerOn();
        setVideoMode(kModeGraphics320x200);
        blackOutColourTable();
        // Leave the write position somewhere else: the ramps choose their own.
        dacSetWriteIndex(3);
        dacWrite(0);
        writeStaticRamps();
    }
};

TEST_F(StaticRampsTest, GreyRampOnEntries90To114)
{
    // Red, green, blue = Round(2i), Round(2.2i), Round(2.5i), halves up.
    constexpr Colour kGreyRamp[25] = {
        {2, 2, 3},    {4, 4, 5},    {6, 7, 8},    {8, 9, 10},   {10, 11, 13},
        {12, 13, 15}, {14, 15, 18}, {16, 18, 20}, {18, 20, 23}, {20, 22, 25},
        {22, 24, 28}, {24, 26, 30}, {26, 29, 33}, {28, 31, 35}, {30, 33, 38},
        {32, 35, 40}, {34, 37, 43}, {36, 40, 45}, {38, 42, 48}, {40, 44, 50},
        {42, 46, 53}, {44, 48, 55}, {46, 51, 58}, {48, 53, 60}, {50, 55, 63},
    };
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(colourOf(90 + i), kGreyRamp[i]) << "entry " << 90 + i;
    }
}

TEST_F(StaticRampsTest, CyanRampOnEntries150To174WithItsTopGreensWrapped)
{
    for (int i = 1; i <= 21; ++i) {
        EXPECT_EQ(colourOf(149 + i), (Colour{0, 3 * i, 2 * i})) << "entry " << 149 + i;
    }
    // Greens 66, 69, 72 and 75 keep only their low 6 bits.
    EXPECT_EQ(colourOf(171), (Colour{0, 2, 44}));
    EXPECT_EQ(colourOf(172), (Colour{0, 5, 46}));
    EXPECT_EQ(colourOf(173), (Colour{0, 8, 48}));
    EXPECT_EQ(colourOf(174), (Colour{0, 11, 50}));
    // The scroll text's glyph colours.
    EXPECT_EQ(colourOf(155), (Colour{0, 18, 12}));
    EXPECT_EQ(colourOf(169), (Colour{0, 60, 40}));
}

TEST_F(StaticRampsTest, EachRampIsExactly25EntriesLong)
{
    for (int e = 0; e < 256; ++e) {
        if ((e >= 90 && e <= 114) || (e >= 150 && e <= 174)) {
            continue;
        }
        EXPECT_EQ(colourOf(e), (Colour{0, 0, 0})) << "entry " << e;
    }
}

} // namespace
