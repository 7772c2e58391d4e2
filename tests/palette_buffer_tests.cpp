// The palette buffer's way into the colour table: which value lands in which
// entry, what the table makes of out-of-range values, and the black-out.
#include <array>
#include <cstdint>
#include <gtest/gtest.h>

#include "palette/palette_buffer.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"

namespace {

using Colour = std::array<int, 3>;

// Copies the entry out as three ints, so the result keeps its value when a later write changes the
// table and compares directly with computed values such as (3 * e + 1) % 64.
Colour colourOf(int entry)
{
    const uint8_t* c = headless::colourTable()[entry];
    return {c[0], c[1], c[2]};
}

// Every entry set to a colour no upload here produces, so a test sees which
// entries an upload leaves alone.
constexpr uint8_t kUntouched = 33;

// Writes 768 components, three for each of 256 entries, starting from entry 0, so the table holds
// one grey. The component has to be below 64 to read back unchanged, since the table keeps six
// bits; 33 is.
void paintWholeTable(uint8_t component)
{
    dacSetWriteIndex(0);
    for (int i = 0; i < 768; ++i) {
        dacWrite(component);
    }
}

class PaletteBufferTest : public testing::Test {
  protected:
    void SetUp() override
    {
        headless::powerOn();
        setVideoMode(kModeGraphics320x200);
        resetPaletteBuffer();
    }
};

TEST_F(PaletteBufferTest, BlackOutBlackensEveryEntryWhereverTheWritePositionStood)
{
    // Entry 255 is the hardest start: the position wraps to entry 0 after only three writes.
    for (uint8_t start : {0, 1, 116, 255}) {
        headless::PowerOnSettings settings;
        settings.dacWriteEntryAfterModeSet = start;
        headless::powerOn(settings);
        setVideoMode(kModeGraphics320x200);
        int lit = 0;
        for (int e = 0; e < 256; ++e) {
            lit += colourOf(e) != Colour{0, 0, 0};
        }
        // Without a lit entry beforehand the black check below would pass even if the black-out
        // wrote nothing.
        ASSERT_GT(lit, 0) << "the mode set should leave the default colours";

        blackOutColourTable();
        for (int e = 0; e < 256; ++e) {
            ASSERT_EQ(colourOf(e), (Colour{0, 0, 0})) << "entry " << e << ", start " << int{start};
        }
    }
}

TEST_F(PaletteBufferTest, ClearAndWholeUploadKeepTheTableBlackWhateverTheBufferHeld)
{
    blackOutColourTable();
    for (int k = 1; k <= kPaletteValueCount; ++k) {
        PaletteBuffer[k] = static_cast<int16_t>(k);
    }
    clearPaletteBuffer();
    for (int k = 1; k <= kPaletteValueCount; ++k) {
        ASSERT_EQ(PaletteBuffer[k], 0) << "value " << k;
    }
    // The table was black before the upload, so a value that survived the clear would light an
    // entry here.
    uploadPalette();
    for (int e = 0; e < 256; ++e) {
        ASSERT_EQ(colourOf(e), (Colour{0, 0, 0})) << "entry " << e;
    }
}

TEST_F(PaletteBufferTest, WholeUploadSendsValueKToEntryKMinusOneDivThree)
{
    paintWholeTable(kUntouched);
    for (int k = 1; k <= kPaletteValueCount; ++k) {
        PaletteBuffer[k] = static_cast<int16_t>(k);
    }
    uploadPalette();
    for (int k = 1; k <= kPaletteValueCount; ++k) {
        // Values count from 1 and components from 0: value 4 is entry 1's red, and value 64 is
        // entry 21's red, which shows 64 % 64 = 0.
        ASSERT_EQ(headless::colourTable()[(k - 1) / 3][(k - 1) % 3], k % 64) << "value " << k;
    }
}

TEST_F(PaletteBufferTest, AnimatedUploadFeedsTheBandsAndTheRedBlockOnly)
{
    paintWholeTable(kUntouched);
    for (int k = 1; k <= kPaletteValueCount; ++k) {
        PaletteBuffer[k] = static_cast<int16_t>(k);
    }
    uploadAnimatedPalette();

    for (int e = 0; e <= 89; ++e) {
        // Entry 89 takes values 268, 269 and 270, which show as 12, 13 and 14.
        EXPECT_EQ(colourOf(e), (Colour{(3 * e + 1) % 64, (3 * e + 2) % 64, (3 * e + 3) % 64}))
            << "entry " << e;
    }
    // Entry 116 starts at value 348, one below the 349 of the bands' layout.
    for (int d = 0; d <= 4; ++d) {
        // The whole upload would put value 349 in entry 116's red; this one puts 348 there, so the
        // entry shows 28, 29, 30. Entry 120 ends the block with values 360 to 362.
        EXPECT_EQ(colourOf(116 + d),
                  (Colour{(348 + 3 * d) % 64, (349 + 3 * d) % 64, (350 + 3 * d) % 64}))
            << "entry " << 116 + d;
    }
    // 90, 115 and 121 border the two uploaded ranges, so a range one entry too long is caught.
    for (int e : {90, 100, 114, 115, 121, 150, 255}) {
        EXPECT_EQ(colourOf(e), (Colour{kUntouched, kUntouched, kUntouched})) << "entry " << e;
    }
}

TEST_F(PaletteBufferTest, TheTableKeepsTheLowSixBitsOfTheLowByte)
{
    struct Case {
        int16_t value;
        int shown;
    };
    // Only the low byte counts, then its low six bits: -46 is 0xD2 in the low byte, 210 % 64 = 18;
    // -32768 has a low byte of 0; 261 leaves 5.
    const Case cases[] = {{-2, 62}, {63, 63},    {64, 0},     {66, 2},   {-46, 18},    {-36, 28},
                          {0, 0},   {-32768, 0}, {32767, 63}, {255, 63}, {256 + 5, 5}, {-64, 0}};
    for (const Case& c : cases) {
        // Entry 1's red in the animated upload, entry 116's red in the block.
        PaletteBuffer[4] = c.value;
        // The bands and the red block read different parts of the buffer, so the same value goes
        // into both to check that they mask alike.
        PaletteBuffer[348] = c.value;
        uploadAnimatedPalette();
        EXPECT_EQ(colourOf(1)[0], c.shown) << c.value;
        EXPECT_EQ(colourOf(116)[0], c.shown) << c.value;
    }
}

TEST_F(PaletteBufferTest, ResetZeroesTheWholeBuffer)
{
    // The loop covers index 0 as well, which the uploads' numbering from 1 passes over; the check
    // below therefore starts at 0.
    for (int16_t& value : PaletteBuffer) {
        value = -1;
    }
    resetPaletteBuffer();
    for (int k = 0; k <= kPaletteValueCount; ++k) {
        ASSERT_EQ(PaletteBuffer[k], 0) << "value " << k;
    }
}

} // namespace
