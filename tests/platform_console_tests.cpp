// The console: its set-up, the text screen it writes, and the glyphs the
// display ROM draws for it in graphics mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace {

// Skips one newline for each row above the wanted one and returns the text up to the next. Rows
// count from 0 here but from 1 in consoleGotoXY, so line(23) is its row 24. The row must be within
// 0 to 24.
std::string line(int row)
{
    const std::string dump = headless::textScreenDump();
    size_t start = 0;
    for (int i = 0; i < row; ++i) {
        start = dump.find('\n', start) + 1;
    }
    return dump.substr(start, dump.find('\n', start) - start);
}

TEST(ConsoleSetUp, TakesTheAttributeUnderTheCursorWithoutItsBlinkBit)
{
    struct Case {
        uint8_t found;
        uint8_t colour;
    };
    // Bit 7 is the blink bit: 0x9E loses it and becomes 0x1E, and 0xF0 becomes 0x70, while 0x07
    // has none to lose.
    const Case cases[] = {{0x07, 0x07}, {0x9E, 0x1E}, {0x8F, 0x0F}, {0xF0, 0x70}};
    for (const Case& c : cases) {
        headless::PowerOnSettings settings;
        settings.startupAttribute = c.found;
        headless::powerOn(settings);
        consoleInit();
        EXPECT_EQ(headless::consoleColour(), c.colour) << "found " << int{c.found};
    }
}

TEST(ConsoleSetUp, KeepsTextModesAndSwitchesAnyOtherModeToColourText)
{
    struct Case {
        uint8_t found;
        uint8_t after;
    };
    // 0x00, 0x03 and 0x07 are text modes and stay; 0x04 and 0x13 are graphics modes and become
    // 0x03.
    const Case cases[] = {{0x00, 0x00}, {0x03, 0x03}, {0x07, 0x07}, {0x04, 0x03}, {0x13, 0x03}};
    for (const Case& c : cases) {
        headless::PowerOnSettings settings;
        settings.startupVideoMode = c.found;
        headless::powerOn(settings);
        consoleInit();
        EXPECT_EQ(headless::videoModeNow(), c.after) << "found mode " << int{c.found};
    }
}

class TextConsole : public ::testing::Test {
  protected:
    // The power-on comes first because consoleInit takes the mode and attribute it finds on the
    // machine.
    void SetUp() override
    {
        headless::powerOn();
        consoleInit();
    }
};

TEST_F(TextConsole, WritesAtTheCursorAndEndsLinesWithCarriageReturnLineFeed)
{
    consoleWrite("one");
    consoleWriteLine(" two");
    // The carriage return goes back to column 1 without clearing the row, so the T replaces only
    // the first letter of "three".
    consoleWrite("three\rT");
    EXPECT_EQ(line(0), "one two");
    EXPECT_EQ(line(1), "Three");
}

TEST_F(TextConsole, EachCharacterTakesTheConsoleColourAndSetColourKeepsTheBackground)
{
    // The fixture has already powered on with the default attribute; this second power-on is what
    // puts 0x17, grey on blue, under the cursor.
    headless::PowerOnSettings settings;
    settings.startupAttribute = 0x17;
    headless::powerOn(settings);
    consoleInit();
    consoleWrite("a");
    consoleSetColour(14);
    consoleWrite("b");
    EXPECT_EQ(headless::textAttributeAt(0, 0), 0x17);
    // Colour 14 replaces the low four bits of 0x17 and leaves the background 1, giving 0x1E. Cell
    // positions here are column then row, both from 0.
    EXPECT_EQ(headless::textAttributeAt(1, 0), 0x1E);
    EXPECT_EQ(headless::consoleColour(), 0x1E);
}

TEST_F(TextConsole, GoToXYIsOneBasedAndIgnoresPositionsOffTheScreen)
{
    // Row 24 is used because a character in the last cell of row 25 would scroll the screen.
    consoleGotoXY(80, 24);
    consoleWrite("z");
    EXPECT_EQ(line(23), std::string(79, ' ') + "z");

    const int16_t outside[][2] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-1, -1}};
    for (const auto& position : outside) {
        // Each round returns to a known position first. If the next call is ignored, the q lands
        // there; 0 and 81 or 26 are the values just outside the valid ranges.
        consoleGotoXY(3, 2);
        consoleGotoXY(position[0], position[1]);
        consoleWrite("q");
        EXPECT_EQ(line(1), "  q") << position[0] << "," << position[1];
    }
}

TEST_F(TextConsole, ALineThatReachesColumn80ContinuesOnTheNext)
{
    consoleWrite((std::string(80, '-') + "next").c_str());
    EXPECT_EQ(line(0), std::string(80, '-'));
    EXPECT_EQ(line(1), "next");

    // Filling the bottom right cell moves the cursor off the screen: it scrolls.
    consoleGotoXY(80, 25);
    consoleWrite("z");
    // The z was written on row 25 and the scroll lifted it to row 24, which is index 23.
    EXPECT_EQ(line(23), std::string(79, ' ') + "z");
    EXPECT_EQ(line(24), "");
}

TEST_F(TextConsole, ALineFeedOnTheBottomRowScrollsInABlankRowOfTheConsoleColour)
{
    consoleSetColour(2);
    for (int row = 1; row <= 26; ++row) {
        consoleWriteLine(("row " + std::to_string(row)).c_str());
    }
    EXPECT_EQ(line(0), "row 3");
    EXPECT_EQ(line(23), "row 26");
    EXPECT_EQ(line(24), "");
    // No text reached column 41, so this attribute can only come from the blank row that was
    // scrolled in.
    EXPECT_EQ(headless::textAttributeAt(40, 24), 0x02);
    consoleWrite("x");
    EXPECT_EQ(line(24), "x");
}

TEST_F(TextConsole, BackspaceStepsBackWithoutErasingAndBellShowsNothing)
{
    // The first backspace is at column 1 and has nowhere to go. The second steps onto the b, which
    // the c then overwrites.
    consoleWrite("\bab\bc\a");
    EXPECT_EQ(line(0), "ac");
    consoleWrite("d");
    // The d directly after the c shows that the bell took up no cell.
    EXPECT_EQ(line(0), "acd");
}

TEST_F(TextConsole, TheRunRecordsEverythingWrittenAsWritten)
{
    // The recorded output holds the raw bytes, including the bell and backspace that leave no mark
    // on the screen, and the carriage return and line feed that consoleWriteLine adds.
    const headless::RunResult result = headless::run([] {
        consoleWriteLine("hi");
        consoleWrite("\a\b");
    });
    EXPECT_EQ(result.output, "hi\r\n\a\b");
}

class GraphicsConsole : public ::testing::Test {
  protected:
    void SetUp() override
    {
        headless::powerOn();
        consoleInit();
        setVideoMode(kModeGraphics320x200);
        consoleUseDisplayRom();
    }

    // One byte per pixel, 320 to a row, with x and y counted from 0, unlike the 1-based cells that
    // expectGlyph takes.
    static uint8_t pixel(int x, int y) { return headless::frameBuffer()[320 * y + x]; }

    // The cell of 1-based column and row holds the glyph in the colour.
    static void expectGlyph(uint8_t character, int column, int row, uint8_t colour)
    {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Bit 7 of a glyph row is its leftmost pixel. Clear bits are checked as well: they
                // must be 0, so a cell whose background was left unpainted fails.
                const bool set = (machine::RomFont[character][y] & (0x80 >> x)) != 0;
                ASSERT_EQ(pixel(8 * (column - 1) + x, 8 * (row - 1) + y), set ? colour : 0)
                    << "glyph " << int{character} << " pixel " << x << "," << y;
            }
        }
    }
};

TEST_F(GraphicsConsole, DrawsTheGlyphInTheConsoleColourOverTheWholeCellOnly)
{
    // The backdrop differs from both 0 and the glyph colour 15, so every pixel the console painted
    // can be told from one it left alone.
    constexpr uint8_t kBackdrop = 0xAA;
    for (int offset = 0; offset < 65536; ++offset) {
        videoMemory(static_cast<uint16_t>(offset)) = kBackdrop;
    }
    consoleGotoXY(3, 2);
    consoleSetColour(15);
    consoleWrite("A");

    expectGlyph('A', 3, 2, 15);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Column 3 begins at x = 8 * 2 = 16 and row 2 at y = 8; expectGlyph has already
            // checked this cell.
            if (x >= 16 && x < 24 && y >= 8 && y < 16) {
                continue;
            }
            ASSERT_EQ(pixel(x, y), kBackdrop) << x << "," << y;
        }
    }
    EXPECT_EQ(line(1), "") << "the text screen is not written in graphics mode";
}

// CAPTURE.COM saves a DOS PC's ROM font so that intro-capture draws the same
// glyphs; codes from 128 on and the next power-on keep our own.
TEST_F(GraphicsConsole, AnotherRomsLowHalfIsDrawnUntilPowerOn)
{
    uint8_t glyphs[128][8] = {};
    constexpr int kA = 'A';
    for (int row = 0; row < 8; ++row) {
        // Gives the A a made-up shape, with rows 0x81, 0x40, 0x20 and 0x10, repeated once, that
        // can be told from the built-in glyph.
        glyphs[kA][row] = static_cast<uint8_t>(0x81 >> (row % 4));
    }
    headless::useRomFont(glyphs);
    consoleSetColour(15);
    consoleGotoXY(1, 1);
    consoleWrite("A");
    consoleGotoXY(2, 1);
    // 0x80 is the first code past the 128 glyphs handed over, so it must still come from the
    // built-in font.
    consoleWrite("\x80");
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool set = (glyphs[kA][y] & (0x80 >> x)) != 0;
            ASSERT_EQ(pixel(x, y), set ? 15 : 0) << x << "," << y;
        }
    }
    expectGlyph(0x80, 2, 1, 15);

    // Runs the fixture's set-up again for its power-on, which must drop the borrowed glyphs and
    // put the cursor back at the top left.
    SetUp();
    consoleSetColour(15);
    consoleWrite("A");
    expectGlyph('A', 1, 1, 15);
}

TEST_F(GraphicsConsole, EveryWriteRepaintsTheCellAndMovesTheCursorOn)
{
    consoleGotoXY(1, 1);
    consoleWrite("W");
    consoleGotoXY(1, 1);
    // A full stop sets few pixels, so any part of the W left behind would show up where
    // expectGlyph wants 0.
    consoleWrite(".");
    expectGlyph('.', 1, 1, 7);

    consoleWrite("ab");
    expectGlyph('a', 2, 1, 7);
    expectGlyph('b', 3, 1, 7);
}

TEST_F(GraphicsConsole, TheColourIsTheWholeAttributeBackgroundIncluded)
{
    headless::PowerOnSettings settings;
    settings.startupAttribute = 0x17;
    headless::powerOn(settings);
    consoleInit();
    setVideoMode(kModeGraphics320x200);
    consoleUseDisplayRom();
    // The foreground becomes 15 and the background 1 stays, so the pixels are drawn in 0x1F, not
    // 15.
    consoleSetColour(15);
    consoleWrite("#");
    expectGlyph('#', 1, 1, 0x1F);
}

TEST_F(GraphicsConsole, CarriageReturnAndLineFeedOnlyMoveTheCursor)
{
    consoleWrite("x\r\ny");
    expectGlyph('x', 1, 1, 7);
    expectGlyph('y', 1, 2, 7);
    // A carriage return drawn as a character would have landed in this cell, right after the x.
    expectGlyph(' ', 2, 1, 7);
}

TEST_F(GraphicsConsole, ALineFeedOnTheBottomRowScrollsThePictureUpEightRows)
{
    for (int x = 0; x < 320; ++x) {
        // Eight rows up, row 8 becomes row 0 and row 199 becomes row 191; the eight rows uncovered
        // at the bottom must be 0.
        videoMemory(static_cast<uint16_t>(320 * 8 + x)) = 5;   // row 8
        videoMemory(static_cast<uint16_t>(320 * 199 + x)) = 6; // the bottom row
    }
    consoleGotoXY(1, 25);
    consoleWrite("\n");
    for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(pixel(x, 0), 5);
        ASSERT_EQ(pixel(x, 191), 6);
        ASSERT_EQ(pixel(x, 199), 0);
    }
    // The cursor stays on row 25 after the scroll, so the z belongs in the bottom left cell.
    consoleWrite("z");
    expectGlyph('z', 1, 25, 7);
}

} // namespace
