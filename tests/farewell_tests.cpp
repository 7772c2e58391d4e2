// The farewell screen, to the letter and the colour, as the viewer finds it
// in the terminal after the show.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "textscreens/farewell.h"

namespace {

void farewellInTextMode()
{
    consoleInit();
    setVideoMode(kModeText80x25);
    showFarewell();
    stopProgram(0);
}

std::vector<std::string> screenLines()
{
    std::vector<std::string> lines;
    std::istringstream dump(headless::textScreenDump());
    for (std::string line; std::getline(dump, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(Farewell, ContactLinesKeepTheirLayout)
{
    for (const char* line : ContactLines) {
        const std::string text = line;
        ASSERT_EQ(text.size(), 65u) << text;
        EXPECT_EQ(text.substr(0, 2), "  ");
        EXPECT_NE(text[2], ' ') << "the left block starts in column 3";
        EXPECT_NE(text[64], ' ') << "the right block ends in column 65";
    }
}

TEST(Farewell, SixteenLinesInTheirColoursThenLightGrey)
{
    headless::powerOn();
    const auto result = headless::run(farewellInTextMode);
    ASSERT_EQ(result.exitCode, 0);

    struct Line {
        std::string text;
        uint8_t colour; // the foreground the line's first character shows in
    };
    const Line expected[] = {
        {"              It is over now!    Hope you liked it...", 14},
        {"", 13},
        {" QUILLANE hopes you have a nice & hot summer! Have fun!", 13},
        {"", 13},
        {" Oh, I promised our addressed will be seen here, so there they come:", 2},
        {"", 2},
        {"", 2},
        {ContactLines[0], 2},
        {ContactLines[1], 2},
        {ContactLines[2], 2},
        {ContactLines[3], 2},
        {"", 2},
        {" Everyone can write to us, and please send your demos or intros!", 13},
        {" If you send something, there is 99% answer-propability!", 13},
        {"", 13},
        {"", 13},
    };
    const auto lines = screenLines();
    ASSERT_GE(lines.size(), std::size(expected));
    for (size_t row = 0; row < std::size(expected); ++row) {
        EXPECT_EQ(lines[row], expected[row].text) << "line " << row + 1;
        if (!expected[row].text.empty()) {
            EXPECT_EQ(headless::textAttributeAt(0, int(row)) & 0x0F, expected[row].colour)
                << "line " << row + 1;
        }
    }
    // Line 14's eight trailing spaces are written, in light magenta.
    for (int column = 56; column < 64; ++column) {
        EXPECT_EQ(headless::textAttributeAt(column, 13) & 0x0F, 13) << "column " << column;
    }
    EXPECT_NE(result.output.find("answer-propability!        \r\n"), std::string::npos);
    EXPECT_EQ(headless::consoleColour() & 0x0F, 7);
    // Two empty lines end the screen: the cursor stands at the start of row 17.
    EXPECT_EQ(result.output.substr(result.output.size() - 4), "\r\n\r\n");
}

} // namespace
