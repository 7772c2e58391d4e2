// The colour table packed into pixels: every layout a screen, a texture, a
// video or the canvas takes, checked against the widened components in
// their places, so a swapped shift or a lost alpha shows as the pixel it
// spoils.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/pictures/pixel_packing.h"
#include "tests/support/eight_bit_components.h"

namespace {

// Every entry a different colour, with the top bits the DAC ignores set.
struct Table {
    uint8_t colours[256][3];
    Table()
    {
        for (int entry = 0; entry < 256; ++entry) {
            colours[entry][0] = static_cast<uint8_t>((entry & 0x3F) | 0xC0);
            colours[entry][1] = static_cast<uint8_t>((entry * 7 + 5) & 0x3F);
            colours[entry][2] = static_cast<uint8_t>((255 - entry) & 0x3F);
        }
    }
};

uint8_t widened(uint8_t component)
{
    return test_support::kEightBitsOfSixBits[component & 0x3F];
}

TEST(PixelPacking, EachLayoutPutsEachComponentInItsPlace)
{
    const struct {
        const char* name;
        pictures::PixelLayout layout;
        // Byte offsets of red, green, blue and alpha in the word's value.
        int red, green, blue, alpha;
    } layouts[] = {
        {"0RGB", pictures::kXrgbWords, 16, 8, 0, -1},
        {"ARGB", pictures::kArgbWords, 16, 8, 0, 24},
        {"RGBA bytes", pictures::kRgbaBytesLittleEndian, 0, 8, 16, 24},
        {"BGRA as a surface may have it", {0x000000FFu, 8, 16, 24}, 8, 16, 24, 0},
    };
    const Table table;
    for (const auto& l : layouts) {
        uint32_t packed[256];
        pictures::packColours(table.colours, l.layout, packed);
        for (int entry = 0; entry < 256; ++entry) {
            uint32_t expected = uint32_t{widened(table.colours[entry][0])} << l.red |
                                uint32_t{widened(table.colours[entry][1])} << l.green |
                                uint32_t{widened(table.colours[entry][2])} << l.blue;
            if (l.alpha >= 0) {
                expected |= 0xFFu << l.alpha;
            }
            ASSERT_EQ(packed[entry], expected) << l.name << ", entry " << entry;
        }
    }
}

// The canvas reads the words as bytes: red first, alpha last.
TEST(PixelPacking, TheCanvasWordsAreRedGreenBlueAlphaInMemory)
{
    const Table table;
    uint32_t packed[256];
    pictures::packColours(table.colours, pictures::kRgbaBytesLittleEndian, packed);
    uint8_t bytes[4];
    std::memcpy(bytes, &packed[200], 4);
    EXPECT_EQ(bytes[0], widened(table.colours[200][0]));
    EXPECT_EQ(bytes[1], widened(table.colours[200][1]));
    EXPECT_EQ(bytes[2], widened(table.colours[200][2]));
    EXPECT_EQ(bytes[3], 255);
}

} // namespace
