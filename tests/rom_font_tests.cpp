// The ROM font as the console and the scroller rely on it: every printable
// character shows something and nothing else does, characters keep a gap
// between them, letters share one baseline, each character looks different
// from every other, and the packed bits read upright and left to right.
#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include "platform/machine/machine.h"

namespace {

using machine::RomFont;

constexpr int kRows = 8;
constexpr uint8_t kRightColumn = 0x01;

int pixelCount(int code)
{
    int count = 0;
    for (int row = 0; row < kRows; ++row) {
        count += std::popcount(RomFont[code][row]);
    }
    return count;
}

bool glyphsEqual(int a, int b)
{
    for (int row = 0; row < kRows; ++row) {
        if (RomFont[a][row] != RomFont[b][row]) {
            return false;
        }
    }
    return true;
}

// Column of the leftmost and rightmost set pixel of a row (0 = left).
int leftmostColumn(uint8_t bits)
{
    return std::countl_zero(bits);
}

int rightmostColumn(uint8_t bits)
{
    return 7 - std::countr_zero(bits);
}

std::string printable(int code)
{
    return "code " + std::to_string(code) + " '" + static_cast<char>(code) + "'";
}

TEST(RomFont, EveryVisibleCharacterHasPixelsAndNothingElseDoes)
{
    for (int code = 0; code < 256; ++code) {
        const bool drawn = code >= 33 && code <= 127;
        if (drawn) {
            EXPECT_GT(pixelCount(code), 0) << "code " << code << " is drawn blank";
        } else {
            EXPECT_EQ(pixelCount(code), 0) << "code " << code << " should be blank";
        }
    }
}

// The scroller puts characters side by side with no spacing of its own, so
// the rightmost column is the gap between letters. Only the low line runs
// through it, so that a row of them joins into one line.
TEST(RomFont, RightColumnStaysClearExceptForTheJoiningLowLine)
{
    for (int code = 32; code <= 127; ++code) {
        if (code == '_') {
            continue;
        }
        for (int row = 0; row < kRows; ++row) {
            EXPECT_EQ(RomFont[code][row] & kRightColumn, 0)
                << printable(code) << " touches the next character in row " << row;
        }
    }
    EXPECT_EQ(RomFont[uint8_t{'_'}][7], 0xFF) << "a run of low lines should join";
}

// Capitals, digits and small letters without a descender stand on row 6;
// the bottom row is kept for descenders, which must reach it.
TEST(RomFont, LettersShareTheBaselineAndDescendersGoBelowIt)
{
    const std::string standing = "ABCDEFGHIJKLMNOPRSTUVWXYZabcdefhiklmnorstuvwxz0123456789";
    for (char c : standing) {
        const auto code = static_cast<unsigned char>(c);
        EXPECT_NE(RomFont[code][6], 0) << printable(code) << " floats above the baseline";
        EXPECT_EQ(RomFont[code][7], 0) << printable(code) << " sinks below the baseline";
    }
    for (char c : std::string("gjpqyQ,;")) {
        const auto code = static_cast<unsigned char>(c);
        EXPECT_NE(RomFont[code][7], 0) << printable(code) << " lost its descender";
    }
}

TEST(RomFont, NoTwoCharactersLookAlike)
{
    for (int a = 32; a <= 127; ++a) {
        for (int b = a + 1; b <= 127; ++b) {
            EXPECT_FALSE(glyphsEqual(a, b)) << printable(a) << " and " << printable(b);
        }
    }
}

// Bit 7 is the left pixel and row 0 the top: a mirrored or upside-down
// packing would still pass every test above.
TEST(RomFont, GlyphsReadUprightAndLeftToRight)
{
    for (int row = 0; row <= 6; ++row) {
        EXPECT_EQ(leftmostColumn(RomFont[uint8_t{'L'}][row]), 0)
            << "the stem of L stands on the left";
    }
    EXPECT_GT(std::popcount(RomFont[uint8_t{'L'}][6]), std::popcount(RomFont[uint8_t{'L'}][0]))
        << "the foot of L is at the bottom";
    EXPECT_GT(rightmostColumn(RomFont[uint8_t{'/'}][0]), rightmostColumn(RomFont[uint8_t{'/'}][6]))
        << "a solidus rises from lower left to upper right";
}

} // namespace
