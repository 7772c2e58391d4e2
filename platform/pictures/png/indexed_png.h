// A picture of colour indices as an 8-bit indexed PNG, the way the emulated
// PCs save what the display shows: the palette is the colour table with its
// 6-bit components widened (colour_widening.h), and pHYs gives the shape of
// a pixel. The headless PC's frames and the real PC's screenshots are
// written by this.
#pragma once

#include <cstdint>
#include <cstdio>

namespace pictures {

struct IndexedPicture {
    int width;
    int height;
    const uint8_t* pixels;       // width * height indices, row by row
    const uint8_t (*colours)[3]; // 256 entries, 6-bit components
    // The pixel's shape: so many pixels a unit across for so many down.
    uint32_t perUnitAcross;
    uint32_t perUnitDown;
};

// Into the stream, which stays open and is not flushed. False when the
// writer fails, with nothing printed: errno says why a write failed.
bool writeIndexedPng(std::FILE* file, const IndexedPicture& picture);

} // namespace pictures
