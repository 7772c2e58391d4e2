// The scroll text's form: equal lines of printable characters, with the two
// bytes of line 27 that have no glyph.
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "screen/scroll_text.h"

namespace {

std::string wholeText()
{
    std::string text;
    for (const auto& line : ScrollText) {
        text.append(line, kScrollLineLength);
    }
    return text;
}

TEST(ScrollText, ThirtyFourLinesOfExactlyFiftyNineCharacters)
{
    ASSERT_EQ(std::size(ScrollText), 34u);
    for (int line = 0; line < kScrollLineCount; ++line) {
        EXPECT_EQ(std::strlen(ScrollText[line]), 59u) << "line " << line;
    }
    EXPECT_EQ(wholeText().size(), 2006u);
}

TEST(ScrollText, AllPrintableButTwoBytesOfLine27)
{
    for (int line = 0; line < kScrollLineCount; ++line) {
        for (int character = 0; character < kScrollLineLength; ++character) {
            const auto code = static_cast<uint8_t>(ScrollText[line][character]);
            if (line == 27 && character == 6) {
                EXPECT_EQ(code, 148);
            } else if (line == 27 && character == 9) {
                EXPECT_EQ(code, 245);
            } else {
                EXPECT_GE(code, 32) << "line " << line << " character " << character;
                EXPECT_LE(code, 126) << "line " << line << " character " << character;
            }
        }
    }
}

// The counter comes back to 0 after 65,536 frames, in the middle of the
// text's fifth pass; the last character shown before the jump to the start
// should close a sentence.
TEST(ScrollText, TheJumpBackToTheStartFallsBetweenSentences)
{
    const std::string text = wholeText();
    const std::size_t lastShown = (65535 % 16048) / 8;
    ASSERT_LT(lastShown, text.size());
    const std::size_t stop = text.find_last_not_of(' ', lastShown);
    ASSERT_NE(stop, std::string::npos);
    EXPECT_NE(std::string(".!?").find(text[stop]), std::string::npos)
        << "the text before the jump ends in \"" << text.substr(stop - 20, 21) << "\"";
    EXPECT_EQ(text[lastShown], ' ');
    EXPECT_NE(text[0], ' ');
}

} // namespace
