// The text screen's picture as the window shows it, drawn once a change:
// 9x16 cells in our font, the cursor on lines 13 and 14 and blinking
// characters shown; and as the page catches the card between blinks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/pictures/text_font.h"
#include "platform/pictures/text_screen_picture.h"

namespace {

using pictures::kTextCellHeight;
using pictures::kTextCellWidth;
using pictures::kTextPictureWidth;

struct Screen {
    machine::TextScreen screen{};
    std::vector<uint8_t> pixels =
        std::vector<uint8_t>(kTextPictureWidth * pictures::kTextPictureHeight, 0xFF);

    Screen()
    {
        for (auto& row : screen.character) {
            for (auto& cell : row) {
                cell = ' ';
            }
        }
        for (auto& row : screen.attribute) {
            for (auto& cell : row) {
                cell = 0x07;
            }
        }
        screen.cursorColumn = 79;
        screen.cursorRow = 24;
    }
    void draw(pictures::TextBlink blink) { pictures::drawTextScreen(screen, blink, pixels.data()); }
    uint8_t at(int column, int row, int x, int line) const
    {
        return pixels[static_cast<size_t>((row * kTextCellHeight + line) * kTextPictureWidth +
                                          column * kTextCellWidth + x)];
    }
};

TEST(TextScreenPicture, EveryPixelIsTheCellsForegroundOrBackground)
{
    Screen s;
    // 'H' in bright white on red, blinking, at the far corner.
    s.screen.character[24][79] = 'H';
    s.screen.attribute[24][79] = 0xCF;
    s.screen.cursorColumn = 0;
    s.screen.cursorRow = 0;
    s.draw({});
    for (int line = 0; line < kTextCellHeight; ++line) {
        for (int x = 0; x < kTextCellWidth; ++x) {
            const bool set =
                x < 8 && (pictures::TextFont[static_cast<uint8_t>('H')][line] & (0x80 >> x)) != 0;
            ASSERT_EQ(s.at(79, 24, x, line), set ? 0x0F : 0x04) << "line " << line << " x " << x;
            const bool cursor = line == 13 || line == 14;
            ASSERT_EQ(s.at(0, 0, x, line), cursor ? 0x07 : 0x00) << "line " << line << " x " << x;
        }
    }
}

TEST(TextScreenPicture, BetweenBlinksTheCursorAndBlinkingCharactersAreBackground)
{
    Screen s;
    s.screen.character[3][10] = 'H';
    s.screen.attribute[3][10] = 0x9E; // yellow on blue, blinking
    s.screen.character[3][11] = 'H';
    s.screen.attribute[3][11] = 0x1E; // the same, steady
    s.screen.cursorColumn = 12;
    s.screen.cursorRow = 3;
    s.draw({.cursorShown = false, .blinkingShown = false});
    int steadySet = 0;
    for (int line = 0; line < kTextCellHeight; ++line) {
        for (int x = 0; x < kTextCellWidth; ++x) {
            ASSERT_EQ(s.at(10, 3, x, line), 0x01) << "line " << line << " x " << x;
            ASSERT_EQ(s.at(12, 3, x, line), 0x00) << "line " << line << " x " << x;
            steadySet += s.at(11, 3, x, line) == 0x0E;
        }
    }
    EXPECT_GT(steadySet, 0) << "the steady character is drawn";
}

} // namespace
