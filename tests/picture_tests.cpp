// The built picture file: its size, and colours that the show actually
// gives a colour to.
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

std::vector<uint8_t> builtPicture()
{
    std::ifstream in(INTRO_RUN_DIR "/intro6.dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Picture, HoldsExactly16000Bytes)
{
    EXPECT_EQ(builtPicture().size(), 16000u);
}

// 90..114 is the fixed grey-blue ramp and 116..120 the cycling reds; every
// other entry above 0 is black or belongs to the bands, the frame or the
// glyphs, and would look wrong in the logo.
TEST(Picture, UsesOnlyTransparencyTheGreyBlueRampAndTheCyclingReds)
{
    const std::vector<uint8_t> picture = builtPicture();
    ASSERT_EQ(picture.size(), 16000u);
    int transparent = 0;
    int ramp = 0;
    int red = 0;
    for (std::size_t n = 0; n < picture.size(); ++n) {
        const uint8_t c = picture[n];
        transparent += c == 0;
        ramp += c >= 90 && c <= 114;
        red += c >= 116 && c <= 120;
        ASSERT_TRUE(c == 0 || (c >= 90 && c <= 114) || (c >= 116 && c <= 120))
            << "byte " << n << " is " << int{c};
    }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(ramp, 0);
    EXPECT_GT(red, 0);
}

// A logo that runs off the picture's edges would look cut off.
TEST(Picture, TheLogoStaysClearOfTheEdges)
{
    const std::vector<uint8_t> picture = builtPicture();
    ASSERT_EQ(picture.size(), 16000u);
    for (int x = 0; x < 320; ++x) {
        EXPECT_EQ(picture[x], 0) << "top row, column " << x;
        EXPECT_EQ(picture[320 * 49 + x], 0) << "bottom row, column " << x;
    }
    for (int y = 0; y < 50; ++y) {
        EXPECT_EQ(picture[320 * y], 0) << "left column, row " << y;
        EXPECT_EQ(picture[320 * y + 319], 0) << "right column, row " << y;
    }
}

} // namespace
