// The text screen's colours and characters as the terminal shows them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/real/terminal/ansi_colours.h"
#include "platform/real/terminal/cp437.h"

namespace {

std::string sgr(uint8_t attribute)
{
    char out[real_pc::kLongestSgr];
    return std::string(out, real_pc::sgrOfAttribute(attribute, out));
}

std::string utf8(uint8_t character)
{
    char out[3];
    return std::string(out, real_pc::utf8OfCp437(character, out));
}

// The PC counts its colours blue, green, cyan, red, magenta, brown, grey;
// ANSI counts red first. A mix-up shows the farewell's yellow as something
// else entirely.
TEST(TerminalColours, EachForegroundOnBlackInTheTerminalsOrder)
{
    const char* expected[16] = {
        "\x1b[0;30m", "\x1b[0;34m", "\x1b[0;32m", "\x1b[0;36m", "\x1b[0;31m", "\x1b[0;35m",
        "\x1b[0;33m", "\x1b[0m",    "\x1b[0;90m", "\x1b[0;94m", "\x1b[0;92m", "\x1b[0;96m",
        "\x1b[0;91m", "\x1b[0;95m", "\x1b[0;93m", "\x1b[0;97m",
    };
    for (uint8_t colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(sgr(colour), expected[colour]) << "colour " << int{colour};
    }
}

TEST(TerminalColours, BackgroundAndBlinkJoinTheForeground)
{
    EXPECT_EQ(sgr(0x1E), "\x1b[0;93;44m"); // yellow on blue
    EXPECT_EQ(sgr(0x47), "\x1b[0;41m");    // light grey on red
    EXPECT_EQ(sgr(0x8D), "\x1b[0;95;5m");  // blinking light magenta
    EXPECT_EQ(sgr(0xFF), "\x1b[0;97;47;5m");
    EXPECT_EQ(sgr(0xFF).size(), real_pc::kLongestSgr);
}

TEST(TerminalCharacters, ControlCodesShowAsTheirPicturesNotAsControls)
{
    // An ESC or a bell sent raw would steer the terminal instead of showing.
    for (int code = 0; code < 32; ++code) {
        const std::string shown = utf8(static_cast<uint8_t>(code));
        for (char c : shown) {
            EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << "code " << code;
        }
    }
    EXPECT_EQ(utf8(0x1B), "\u2190");
    EXPECT_EQ(utf8(0x07), "\u2022");
}

TEST(TerminalCharacters, UpperHalfIsCodePage437)
{
    EXPECT_EQ(utf8('A'), "A");
    EXPECT_EQ(utf8(0x82), "\u00e9");
    EXPECT_EQ(utf8(0x9E), "\u20a7");
    EXPECT_EQ(utf8(0xC9), "\u2554");
    EXPECT_EQ(utf8(0xDB), "\u2588");
    EXPECT_EQ(utf8(0xE1), "\u00df");
    EXPECT_EQ(utf8(0xFE), "\u25a0");
}

// Every character of the upper half is its own glyph, so typing it gives its
// code back; a duplicate in the table would type the wrong code.
TEST(TerminalCharacters, TypedCharacterGivesItsCodeBack)
{
    std::set<char16_t> seen;
    for (int code = 0x20; code < 256; ++code) {
        if (code == 0x7F) {
            continue;
        }
        uint8_t back = 0;
        ASSERT_TRUE(real_pc::cp437OfCodePoint(real_pc::kCp437[code], &back)) << "code " << code;
        EXPECT_EQ(back, code);
        EXPECT_TRUE(seen.insert(real_pc::kCp437[code]).second) << "code " << code;
    }
    uint8_t none = 0;
    EXPECT_FALSE(real_pc::cp437OfCodePoint(U'\u20ac', &none));
    EXPECT_FALSE(real_pc::cp437OfCodePoint(U'\u263a', &none)); // a picture, not typed
}

} // namespace
