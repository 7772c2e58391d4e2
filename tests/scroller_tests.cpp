// The scroller: where in the text each frame stands, how the window's text
// rows move, and what it must never touch.
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "screen/glyph_table.h"
#include "screen/scroll_text.h"
#include "screen/scroller.h"
#include "vocabulary/frame_state.h"

namespace {

// Scrambled but fixed bytes, so that a pixel from the wrong place is seen.
uint8_t scrambled(uint32_t a, uint32_t b)
{
    uint32_t h = a * 2654435761u ^ (b + 0x9E3779B9u) * 40503u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<uint8_t>(1 + h % 255);
}

// Every glyph pixel non-zero and different from its neighbours, so a blank
// can only come from a code that has no glyph.
void fillGlyphTableScrambled()
{
    for (int code = 1; code <= kGlyphCount; ++code) {
        for (int column = 0; column < kGlyphSize; ++column) {
            for (int row = 0; row < kGlyphSize; ++row) {
                GlyphTable[code - 1][column][row] =
                    scrambled(static_cast<uint32_t>(code), static_cast<uint32_t>(9 * column + row));
            }
        }
    }
}

void fillScreenScrambled()
{
    for (uint32_t offset = 0; offset < 65536; ++offset) {
        videoMemory(static_cast<uint16_t>(offset)) = scrambled(offset, 7);
    }
}

uint8_t glyphByte(uint8_t code, int column, int row)
{
    return code >= 1 && code <= 127 ? GlyphTable[code - 1][column][row] : 0;
}

uint8_t pixel(int x, int y)
{
    return headless::frameBuffer()[320 * y + x];
}

class ScrollerTest : public testing::Test {
  protected:
    void SetUp() override
    {
        headless::powerOn();
        setVideoMode(kModeGraphics320x200);
        fillGlyphTableScrambled();
    }
    void TearDown() override
    {
        resetGlyphTable();
        resetFrameState();
    }

    // The glyph column that enters at columns 289 and 290 in frame n.
    void expectEntering(int16_t n, int line, int character, int glyphColumn)
    {
        frameCounter = n;
        scrollStep();
        const auto code = static_cast<uint8_t>(ScrollText[line][character]);
        for (int s = 0; s < 8; ++s) {
            const uint8_t expected = glyphByte(code, glyphColumn, s);
            EXPECT_EQ(pixel(289, 180 + 2 * s), expected) << "n " << n << " glyph row " << s;
            EXPECT_EQ(pixel(290, 180 + 2 * s), expected) << "n " << n << " glyph row " << s;
        }
    }
};

struct Position {
    int16_t n;
    int line;
    int character;
    int glyphColumn;
};

// Past 32,767 the counter is read as unsigned, so the text runs straight on
// and starts again only when the counter is back at 0.
TEST_F(ScrollerTest, EachFrameDrawsTheGlyphColumnOfItsPlaceInTheText)
{
    const Position positions[] = {
        {0, 0, 0, 0},       {7, 0, 0, 7},       {8, 0, 1, 0},       {471, 0, 58, 7},
        {472, 1, 0, 0},     {16047, 33, 58, 7}, {16048, 0, 0, 0},   {32767, 1, 24, 7},
        {-32768, 1, 25, 0}, {-32767, 1, 25, 1}, {-16720, 1, 25, 0}, {-2, 2, 49, 6},
        {-1, 2, 49, 7},
    };
    for (const Position& p : positions) {
        expectEntering(p.n, p.line, p.character, p.glyphColumn);
    }
}

// Under the sanitizers this also shows that no counter value reads past a
// table.
TEST_F(ScrollerTest, EveryCounterValueDrawsFromItsPlaceInTheWholeText)
{
    for (uint32_t u = 0; u < 65536; ++u) {
        frameCounter = static_cast<int16_t>(static_cast<uint16_t>(u));
        scrollStep();
        const uint32_t place = u % 16048;
        const auto code = static_cast<uint8_t>(ScrollText[place / 472][place % 472 / 8]);
        for (int s = 0; s < 8; ++s) {
            ASSERT_EQ(pixel(290, 180 + 2 * s), glyphByte(code, place % 8, s)) << "counter " << u;
        }
    }
}

TEST_F(ScrollerTest, TextRowsMoveTwoPixelsLeftAndNothingElseChanges)
{
    for (int16_t n : {0, 5, 3000, 32767, -32768, -1}) {
        fillScreenScrambled();
        const std::vector<uint8_t> before(headless::frameBuffer(), headless::frameBuffer() + 65536);
        frameCounter = n;
        scrollStep();
        const uint8_t* after = headless::frameBuffer();
        for (int offset = 0; offset < 65536; ++offset) {
            const int y = offset / 320;
            const int x = offset % 320;
            const bool textRow = y >= 180 && y <= 194 && y % 2 == 0;
            if (textRow && x >= 29 && x <= 288) {
                ASSERT_EQ(after[offset], before[offset + 2])
                    << "(" << x << ", " << y << ") n " << n;
            } else if (!(textRow && (x == 289 || x == 290))) {
                ASSERT_EQ(after[offset], before[offset]) << "(" << x << ", " << y << ") n " << n;
            }
        }
    }
}

// A column drawn now stands at 289 - 2j..290 - 2j after j more frames and
// reaches 29..30 after 130.
TEST_F(ScrollerTest, AnEnteringColumnCrossesTheStripIn131Frames)
{
    fillScreenScrambled();
    frameCounter = 100;
    scrollStep();
    const uint8_t drawn = pixel(290, 186);
    for (int j = 1; j <= 130; ++j) {
        frameCounter = static_cast<int16_t>(100 + j);
        scrollStep();
    }
    EXPECT_EQ(pixel(29, 186), drawn);
    EXPECT_EQ(pixel(30, 186), drawn);
    const uint8_t next = pixel(31, 186);
    frameCounter = 231;
    scrollStep();
    EXPECT_EQ(pixel(29, 186), next);
}

// Line 27's two bytes above 127 have no glyph and scroll by as blanks, even
// with every glyph in the table non-blank.
TEST_F(ScrollerTest, CodesWithoutAGlyphEnterAsBlankColumns)
{
    for (int character : {6, 9}) {
        ASSERT_GT(static_cast<uint8_t>(ScrollText[27][character]), 127);
        for (int g = 0; g < 8; ++g) {
            frameCounter = static_cast<int16_t>(27 * 472 + 8 * character + g);
            scrollStep();
            for (int s = 0; s < 8; ++s) {
                ASSERT_EQ(pixel(289, 180 + 2 * s), 0) << "character " << character;
                ASSERT_EQ(pixel(290, 180 + 2 * s), 0) << "character " << character;
            }
        }
    }
}

} // namespace
