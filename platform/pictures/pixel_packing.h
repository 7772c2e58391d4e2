// The colour table packed into pixel words: each 6-bit component widened
// (colour_widening.h) and shifted to where a screen, a texture, a video
// frame or the page's canvas keeps it. A picture of colour indices then
// becomes pixels by one lookup a pixel.
#pragma once

#include <cstdint>

#include "platform/pictures/colour_widening.h"

namespace pictures {

struct PixelLayout {
    uint32_t setBits; // set in every pixel: an opaque alpha, or none
    int redShift;
    int greenShift;
    int blueShift;
};

// 0RGB words, as a 32-bit window surface and the lossless video take them.
constexpr PixelLayout kXrgbWords{0, 16, 8, 0};
// The same with an opaque alpha, as the window's texture takes them.
constexpr PixelLayout kArgbWords{0xFF000000u, 16, 8, 0};
// Red, green, blue and an opaque alpha byte after byte, as the canvas takes
// them, when the words are stored on a little-endian machine.
constexpr PixelLayout kRgbaBytesLittleEndian{0xFF000000u, 0, 8, 16};

inline void packColours(const uint8_t (*colours)[3], const PixelLayout& layout,
                        uint32_t (&packed)[256])
{
    for (int entry = 0; entry < 256; ++entry) {
        packed[entry] = layout.setBits |
                        uint32_t{eightBitsOfSixBits(colours[entry][0])} << layout.redShift |
                        uint32_t{eightBitsOfSixBits(colours[entry][1])} << layout.greenShift |
                        uint32_t{eightBitsOfSixBits(colours[entry][2])} << layout.blueShift;
    }
}

} // namespace pictures
