// The indexed PNG writer: a stream that takes only part of the file fails
// the write with no line of libpng's on standard error, since the caller
// says what went wrong in its own line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/pictures/png/indexed_png.h"

namespace {

struct Picture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200);
    uint8_t colours[256][3] = {};
    Picture()
    {
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<uint8_t>(i * 7 + i / 320);
        }
    }
    pictures::IndexedPicture indexed() const { return {320, 200, pixels.data(), colours, 6, 5}; }
};

TEST(IndexedPng, AStreamThatFillsFailsTheWriteWithoutALineOfLibpngs)
{
    const Picture picture;
    // Room for the signature and the header, not for the palette.
    for (const size_t room : {size_t{40}, size_t{2000}}) {
        std::vector<char> memory(room);
        std::FILE* file = fmemopen(memory.data(), memory.size(), "wb");
        ASSERT_NE(file, nullptr);
        setvbuf(file, nullptr, _IONBF, 0);
        testing::internal::CaptureStderr();
        const bool written = pictures::writeIndexedPng(file, picture.indexed());
        const std::string printed = testing::internal::GetCapturedStderr();
        std::fclose(file);
        EXPECT_FALSE(written) << room << " bytes";
        EXPECT_EQ(printed, "") << room << " bytes";
    }
}

TEST(IndexedPng, AStreamWithRoomTakesTheWholeFile)
{
    const Picture picture;
    std::vector<char> memory(1 << 20);
    std::FILE* file = fmemopen(memory.data(), memory.size(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(pictures::writeIndexedPng(file, picture.indexed()));
    const long length = std::ftell(file);
    std::fclose(file);
    ASSERT_GT(length, 8 + 25 + 12 + 768 + 12);
    EXPECT_EQ(std::string(memory.data() + 1, 3), "PNG");
    EXPECT_EQ(std::string(memory.data() + length - 8, 4), "IEND");
}

} // namespace
