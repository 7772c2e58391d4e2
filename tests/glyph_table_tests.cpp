// The glyph capture: what it reads back from the display ROM's drawing, the
// diagonal colours it gives, and what it must not depend on.
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "screen/glyph_table.h"

namespace {

// The gradient along the diagonals, colour by column + row, as the show's
// design gives it: four shades apart, modulo the fifteen colours 155..169.
constexpr uint8_t kDiagonalColour[17] = {155, 159, 163, 167, 156, 160, 164, 168, 157,
                                         161, 165, 169, 158, 162, 166, 155, 159};

using Table = uint8_t[kGlyphCount][kGlyphSize][kGlyphSize];

void startGraphics(uint8_t startupAttribute = 0x07)
{
    headless::PowerOnSettings settings;
    settings.startupAttribute = startupAttribute;
    headless::powerOn(settings);
    consoleInit();
    setVideoMode(kModeGraphics320x200);
    consoleUseDisplayRom();
    resetGlyphTable();
}

void copyTable(Table& copy)
{
    std::memcpy(copy, GlyphTable, sizeof copy);
}

// The ROM's own drawing of a code, as a second opinion on the capture.
bool romPixelSet(uint8_t code, int column, int row)
{
    consoleGotoXY(1, 1);
    consoleSetColour(9);
    const char text[2] = {static_cast<char>(code), '\0'};
    consoleWrite(text);
    return videoMemory(static_cast<uint16_t>(320 * row + column)) != 0;
}

class GlyphCaptureTest : public testing::Test {
  protected:
    void SetUp() override { startGraphics(); }
    void TearDown() override { resetGlyphTable(); }
};

TEST_F(GlyphCaptureTest, EachSetRomPixelTakesItsDiagonalColourAndEachClearOneIsBlank)
{
    captureGlyphs();
    Table captured;
    copyTable(captured);
    int setPixels = 0;
    for (int code = kFirstCapturedCode; code <= kLastCapturedCode; ++code) {
        for (int column = 0; column < 8; ++column) {
            for (int row = 0; row < 8; ++row) {
                const bool set = romPixelSet(static_cast<uint8_t>(code), column, row);
                setPixels += set;
                const uint8_t expected = set ? kDiagonalColour[column + row] : 0;
                ASSERT_EQ(captured[code - 1][column][row], expected)
                    << "code " << code << " column " << column << " row " << row;
            }
        }
    }
    EXPECT_GT(setPixels, 96 * 8) << "the font should draw something";
}

TEST_F(GlyphCaptureTest, ColumnEightAndRowEightAreBlankInEveryGlyph)
{
    captureGlyphs();
    for (int code = 1; code <= kGlyphCount; ++code) {
        for (int i = 0; i < kGlyphSize; ++i) {
            ASSERT_EQ(GlyphTable[code - 1][8][i], 0) << "code " << code << " row " << i;
            ASSERT_EQ(GlyphTable[code - 1][i][8], 0) << "code " << code << " column " << i;
        }
    }
}

TEST_F(GlyphCaptureTest, ControlCodesAndSpaceStayBlank)
{
    captureGlyphs();
    for (int code = 1; code <= ' '; ++code) {
        for (int column = 0; column < kGlyphSize; ++column) {
            for (int row = 0; row < kGlyphSize; ++row) {
                ASSERT_EQ(GlyphTable[code - 1][column][row], 0)
                    << "code " << code << " column " << column << " row " << row;
            }
        }
    }
}

TEST_F(GlyphCaptureTest, TheLastCodeStaysDrawnInTheTopLeftCell)
{
    captureGlyphs();
    for (int column = 0; column < 8; ++column) {
        for (int row = 0; row < 8; ++row) {
            const bool shown = videoMemory(static_cast<uint16_t>(320 * row + column)) != 0;
            ASSERT_EQ(shown, GlyphTable[126][column][row] != 0)
                << "column " << column << " row " << row;
        }
    }
}

// Whatever the table held and whatever the cell showed before, every glyph
// comes out the same: each is read whole from a cell that was repainted.
TEST_F(GlyphCaptureTest, NothingLeftBeforeTheCaptureShowsInIt)
{
    captureGlyphs();
    Table clean;
    copyTable(clean);

    startGraphics();
    std::memset(GlyphTable[kFirstCapturedCode - 1], 0xAA,
                sizeof(GlyphTable[0]) * (kLastCapturedCode - kFirstCapturedCode + 1));
    consoleGotoXY(1, 1);
    consoleSetColour(12);
    consoleWrite("@");
    captureGlyphs();
    EXPECT_EQ(std::memcmp(clean, GlyphTable, sizeof clean), 0);
}

// The ROM draws in 15 plus sixteen times the background that the console
// found at start-up; only set or clear may matter.
TEST(GlyphCaptureBackground, TheTableIsTheSameWhateverTheConsoleBackground)
{
    startGraphics(0x07);
    captureGlyphs();
    Table onBlack;
    copyTable(onBlack);
    for (uint8_t attribute : {0x17, 0x70, 0xF4}) {
        startGraphics(attribute);
        captureGlyphs();
        EXPECT_EQ(std::memcmp(onBlack, GlyphTable, sizeof onBlack), 0)
            << "attribute " << int{attribute};
    }
    resetGlyphTable();
}

} // namespace
