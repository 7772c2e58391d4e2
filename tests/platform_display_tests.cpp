// The colour table's write semantics and what a mode set leaves behind.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/headless/headless.h"
#include "platform/pc.h"

namespace {

class ColourTable : public ::testing::Test {
  protected:
    void SetUp() override { headless::powerOn(); }

    static const uint8_t* entry(int index) { return headless::colourTable()[index]; }
};

TEST_F(ColourTable, WritesGoRedGreenBlueThenToTheNextEntryAndWrapFrom255To0)
{
    // Nine components starting at entry 254 fill three entries: 1 to 3 go to 254, 4 to 6 to 255,
    // and 7 to 9 wrap round to entry 0.
    dacSetWriteIndex(254);
    for (uint8_t component = 1; component <= 9; ++component) {
        dacWrite(component);
    }
    EXPECT_EQ(entry(254)[0], 1);
    EXPECT_EQ(entry(254)[2], 3);
    EXPECT_EQ(entry(255)[0], 4);
    EXPECT_EQ(entry(255)[2], 6);
    EXPECT_EQ(entry(0)[0], 7);
    EXPECT_EQ(entry(0)[1], 8);
    EXPECT_EQ(entry(0)[2], 9);
}

TEST_F(ColourTable, KeepsOnlyTheLowSixBitsOfEachByte)
{
    struct Case {
        uint8_t written;
        uint8_t kept;
    };
    // -2, 63, 64 and 66 as the palette animation writes them.
    const Case cases[] = {{0xFE, 62}, {63, 63}, {64, 0}, {66, 2}, {0xFF, 63}, {0xC1, 1}};
    for (const Case& c : cases) {
        dacSetWriteIndex(10);
        dacWrite(c.written);
        EXPECT_EQ(entry(10)[0], c.kept) << "written " << int{c.written};
    }
}

TEST_F(ColourTable, SelectingAnEntryRestartsAtItsRed)
{
    dacSetWriteIndex(3);
    // Leaves entry 3 unfinished, with its green due next. If selecting entry 7 kept that component
    // count, 22 would land in entry 7's green instead of its red.
    dacWrite(11);
    dacSetWriteIndex(7);
    dacWrite(22);
    EXPECT_EQ(entry(3)[0], 11);
    EXPECT_EQ(entry(7)[0], 22);
    // Entry 3's green must not have received the second write either.
    EXPECT_NE(entry(3)[1], 22);
}

// A black-out writes 768 zeros without selecting an entry first; it must
// reach every entry wherever the mode set left the write position.
TEST(ModeSet, LeavesTheWritePositionAtTheStartOfTheChosenEntry)
{
    for (int chosen : {0, 1, 116, 255}) {
        headless::PowerOnSettings settings;
        settings.dacWriteEntryAfterModeSet = static_cast<uint8_t>(chosen);
        headless::powerOn(settings);
        // Selects an entry that is none of the chosen ones, so a mode set that left the write
        // position alone would be noticed.
        dacSetWriteIndex(40);
        dacWrite(5); // leaves the position at a green
        setVideoMode(kModeGraphics320x200);

        // This write and the 767 zeros below make one full round of 768 components, so the next
        // write must return to the same red. A mode set that left the position at a green or blue
        // would fail the first check.
        dacWrite(33);
        EXPECT_EQ(headless::colourTable()[chosen][0], 33) << "entry " << chosen;
        for (int component = 1; component < 768; ++component) {
            dacWrite(0);
        }
        dacWrite(44);
        EXPECT_EQ(headless::colourTable()[chosen][0], 44) << "entry " << chosen;
        for (int index = 0; index < 256; ++index) {
            if (index == chosen) {
                continue;
            }
            const uint8_t* colour = headless::colourTable()[index];
            // Or-ing the components gives 0 only when all three are 0. The chosen entry is skipped
            // because its red now holds 44.
            ASSERT_EQ(colour[0] | colour[1] | colour[2], 0) << "entry " << index;
        }
    }
}

TEST(ModeSet, GraphicsModeClearsTheWholeWindowAndBringsBackTheDefaultColours)
{
    headless::powerOn();
    // The defaults are copied before entry 1 is overwritten, since the table itself will no longer
    // hold them to compare with.
    uint8_t defaultEntry1[3];
    for (int component = 0; component < 3; ++component) {
        defaultEntry1[component] = headless::colourTable()[1][component];
    }
    videoMemory(0) = 9;
    // 63999 is the last pixel of the 320 by 200 screen and 65535 the last byte of the window, so
    // the bytes beyond the visible picture are tested too.
    videoMemory(63999) = 9;
    videoMemory(65535) = 9;
    dacSetWriteIndex(1);
    dacWrite(0x15);
    dacWrite(0x15);
    dacWrite(0x15);

    setVideoMode(kModeGraphics320x200);

    EXPECT_EQ(headless::videoModeNow(), kModeGraphics320x200);
    for (int offset = 0; offset < 65536; ++offset) {
        ASSERT_EQ(headless::frameBuffer()[offset], 0) << "offset " << offset;
    }
    for (int component = 0; component < 3; ++component) {
        EXPECT_EQ(headless::colourTable()[1][component], defaultEntry1[component]);
    }
}

TEST(ModeSet, TheDefaultColoursBeginWithSixteenDistinctTextColours)
{
    headless::powerOn();
    setVideoMode(kModeGraphics320x200);
    const auto* table = headless::colourTable();
    EXPECT_EQ(table[0][0] | table[0][1] | table[0][2], 0);
    // Components are at most 63, so and-ing them gives 63 only when all three are at full
    // strength: entry 15 is white.
    EXPECT_EQ(table[15][0] & table[15][1] & table[15][2], 63);
    for (int a = 0; a < 16; ++a) {
        // Starting at a + 1 compares each pair once and never an entry with itself.
        for (int b = a + 1; b < 16; ++b) {
            const bool same = table[a][0] == table[b][0] && table[a][1] == table[b][1] &&
                              table[a][2] == table[b][2];
            EXPECT_FALSE(same) << "entries " << a << " and " << b;
        }
    }
}

TEST(ModeSet, TextModeBlanksTheScreenAndPutsTheCursorTopLeft)
{
    headless::powerOn();
    consoleInit();
    consoleGotoXY(10, 5);
    consoleWrite("left over");
    setVideoMode(kModeText80x25);
    consoleWrite("X");
    // The X has to be in the first cell and the old text on row 5 gone: one line with X, then 24
    // empty ones.
    EXPECT_EQ(headless::textScreenDump(), "X\n" + std::string(24, '\n'));
}

} // namespace
