// The web PC's monitor, on the host: text mode as a VGA card draws mode 03h
// (9x16 cells, the 16 text colours, the cursor and the blink), the mirror's
// plain text, and the mode-13h picture of the last finished refresh. The
// page's side is a recorder of what the monitor hands it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/pictures/text_font.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_pc.h"
#include "tests/support/eight_bit_components.h"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

std::vector<Picture> shownPictures;
std::vector<std::string> mirrorTexts;

constexpr double kRefreshMilliseconds = 800.0 * 449.0 / 25175.0;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The display ROM's text colours, from the bits of the colour: blue, green,
// red at two thirds, intensity adding a third to each, and colour 6 brown
// rather than dark yellow; 6-bit components widened to 8 bits.
Rgb textColour(int colour)
{
    const int third = (colour & 8) != 0 ? 21 : 0;
    const int red = ((colour & 4) != 0 ? 42 : 0) + third;
    const int green = colour == 6 ? 21 : ((colour & 2) != 0 ? 42 : 0) + third;
    const int blue = ((colour & 1) != 0 ? 42 : 0) + third;
    return Rgb{test_support::kEightBitsOfSixBits[red], test_support::kEightBitsOfSixBits[green],
               test_support::kEightBitsOfSixBits[blue]};
}

Rgb pixel(const Picture& picture, int x, int y)
{
    const uint8_t* at = &picture.rgba[4 * (y * picture.width + x)];
    return Rgb{at[0], at[1], at[2]};
}

class WebMonitor : public ::testing::Test {
  protected:
    void SetUp() override
    {
        headless::powerOn();
        web_pc::monitorPowerOn();
        shownPictures.clear();
        mirrorTexts.clear();
        machine::videoMode = kModeText80x25;
    }

    static void put(int column, int row, uint8_t character, uint8_t attribute)
    {
        machine::textScreen.character[row][column] = character;
        machine::textScreen.attribute[row][column] = attribute;
        web_pc::textScreenChanged();
    }

    static const Picture& paintAt(double milliseconds)
    {
        web_pc::paintMonitor(milliseconds);
        return shownPictures.back();
    }
};

TEST_F(WebMonitor, TextModeIs80By25CellsOf9By16)
{
    const Picture& picture = paintAt(0);
    EXPECT_EQ(picture.width, 80 * kCellWidth);
    EXPECT_EQ(picture.height, 25 * kCellHeight);
}

TEST_F(WebMonitor, EachGlyphFillsEightColumnsAndTheNinthIsBackground)
{
    // Yellow on blue, away from the cursor.
    const uint8_t attribute = 0x1E;
    for (int code = 32; code < 128; ++code) {
        put(code % 80, 2 + code / 80, static_cast<uint8_t>(code), attribute);
    }
    const Picture& picture = paintAt(0);
    for (int code = 32; code < 128; ++code) {
        const int left = (code % 80) * kCellWidth;
        const int top = (2 + code / 80) * kCellHeight;
        for (int line = 0; line < kCellHeight; ++line) {
            for (int x = 0; x < kCellWidth; ++x) {
                const bool set = x < 8 && (pictures::TextFont[code][line] & (0x80 >> x)) != 0;
                ASSERT_EQ(pixel(picture, left + x, top + line), textColour(set ? 0x0E : 0x01))
                    << "code " << code << " line " << line << " column " << x;
            }
        }
    }
}

TEST_F(WebMonitor, TheSixteenTextColours)
{
    // Each colour as the background of a space and as the foreground the
    // cursor is drawn in, on line 13 of its cell.
    for (int colour = 0; colour < 16; ++colour) {
        SetUp();
        put(0, 0, ' ', static_cast<uint8_t>((colour & 7) << 4));
        put(5, 5, ' ', static_cast<uint8_t>(colour));
        machine::textScreen.cursorColumn = 5;
        machine::textScreen.cursorRow = 5;
        const Picture& picture = paintAt(0);
        EXPECT_EQ(pixel(picture, 4, 4), textColour(colour & 7)) << "background " << colour;
        EXPECT_EQ(pixel(picture, 5 * kCellWidth + 4, 5 * kCellHeight + 13), textColour(colour))
            << "foreground " << colour;
    }
}

TEST_F(WebMonitor, TheCursorCoversLines13And14AndBlinksEvery8Refreshes)
{
    put(10, 3, ' ', 0x07);
    machine::textScreen.cursorColumn = 10;
    machine::textScreen.cursorRow = 3;
    const struct {
        double milliseconds;
        bool on;
    } phases[] = {
        {0, true},
        {7.5 * kRefreshMilliseconds, true},
        {8.5 * kRefreshMilliseconds, false},
        {15.5 * kRefreshMilliseconds, false},
        {16.5 * kRefreshMilliseconds, true},
    };
    for (const auto& phase : phases) {
        web_pc::paintMonitor(phase.milliseconds);
        const Picture& picture = shownPictures.back();
        for (int line = 0; line < kCellHeight; ++line) {
            const bool cursorLine = phase.on && (line == 13 || line == 14);
            for (int x = 0; x < kCellWidth; ++x) {
                ASSERT_EQ(pixel(picture, 10 * kCellWidth + x, 3 * kCellHeight + line),
                          textColour(cursorLine ? 7 : 0))
                    << phase.milliseconds << " ms, line " << line;
            }
        }
    }
}

TEST_F(WebMonitor, ABlinkingCharacterShowsEvery16RefreshesAndOnlyRepaintsWhenSomethingChanges)
{
    machine::textScreen.cursorRow = 24;
    // 'H' has its left stem on line 2 of the glyph.
    ASSERT_NE(pictures::TextFont[static_cast<uint8_t>('H')][2] & 0x80, 0);
    put(0, 0, 'H', 0x8F);
    const Picture on = paintAt(0);
    EXPECT_EQ(pixel(on, 0, 2), textColour(15));
    const size_t before = shownPictures.size();
    web_pc::paintMonitor(2 * kRefreshMilliseconds);
    EXPECT_EQ(shownPictures.size(), before) << "nothing changed, nothing is sent";
    const Picture off = paintAt(16.5 * kRefreshMilliseconds);
    EXPECT_EQ(pixel(off, 0, 2), textColour(0));
}

TEST_F(WebMonitor, TheMirrorIsTheScreenAsPlainText)
{
    const char* line0 = "  Hello  ";
    for (int i = 0; line0[i] != '\0'; ++i) {
        put(i, 0, static_cast<uint8_t>(line0[i]), 0x07);
    }
    put(3, 2, 0x07, 0x07); // a control character stands as a space
    put(4, 2, 'x', 0x07);
    web_pc::paintMonitor(0);
    ASSERT_FALSE(mirrorTexts.empty());
    EXPECT_EQ(mirrorTexts.back(), "  Hello\n\n    x");

    // The show has no text to read, but for what goes to standard output,
    // as a terminal beside it would show.
    machine::videoMode = kModeGraphics320x200;
    web_pc::paintMonitor(0);
    EXPECT_EQ(mirrorTexts.back(), "");
    for (const char* c = "^C\r\n"; *c != '\0'; ++c) {
        web_pc::standardOutputWritten(static_cast<uint8_t>(*c));
    }
    web_pc::paintMonitor(0);
    EXPECT_EQ(mirrorTexts.back(), "^C");
}

TEST_F(WebMonitor, TheShowsPictureIsTheLastFinishedRefreshInItsColours)
{
    machine::videoMode = kModeGraphics320x200;
    web_pc::paintMonitor(0);
    EXPECT_TRUE(shownPictures.empty()) << "no refresh has finished yet";

    machine::videoWindow[0] = 1;
    machine::videoWindow[320 * 199 + 319] = 2;
    const uint8_t one[3] = {63, 32, 1};
    const uint8_t two[3] = {0, 16, 47};
    std::memcpy(machine::colourTable[1], one, 3);
    std::memcpy(machine::colourTable[2], two, 3);
    web_pc::graphicsFrameFinished();
    // What the program does after the retrace shows from the next one.
    machine::videoWindow[0] = 2;
    machine::colourTable[1][0] = 0;

    const Picture& picture = paintAt(0);
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 200);
    EXPECT_EQ(pixel(picture, 0, 0), (Rgb{255, 130, 4}));
    EXPECT_EQ(pixel(picture, 319, 199), (Rgb{0, 65, 190}));
    EXPECT_EQ(picture.rgba[3], 255);

    const size_t before = shownPictures.size();
    web_pc::paintMonitor(20);
    EXPECT_EQ(shownPictures.size(), before) << "the same refresh is not sent twice";
    web_pc::graphicsFrameFinished();
    EXPECT_EQ(pixel(paintAt(40), 0, 0), (Rgb{0, 65, 190}));
}

} // namespace

// The page, as far as the monitor talks to it.
namespace web_pc {

void pageShowPicture(const uint8_t* rgba, int width, int height)
{
    shownPictures.push_back(
        Picture{width, height, std::vector<uint8_t>(rgba, rgba + width * height * 4)});
}

void pageMirrorText(const char* text)
{
    mirrorTexts.emplace_back(text);
}

void pageTestFrame(const uint8_t*, const uint8_t*) {}

} // namespace web_pc
