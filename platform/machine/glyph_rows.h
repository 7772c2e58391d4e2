// Glyphs written as pictures: each row is eight pixels, '#' set and '.'
// clear, left pixel first, and the _px literal packs it into its byte at
// compile time, bit 7 the left pixel. Every font the PCs draw is kept in
// this form, so its shapes can be read and changed in the source.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glyph_rows {

// Not constexpr: a drawing row that reaches this stops the build.
inline void drawingRowMustBeEightPixelsOfHashOrDot() {}

consteval uint8_t operator""_px(const char* row, std::size_t length)
{
    if (length != 8) {
        drawingRowMustBeEightPixelsOfHashOrDot();
    }
    uint8_t bits = 0;
    for (std::size_t x = 0; x < 8; ++x) {
        if (row[x] == '#') {
            bits = static_cast<uint8_t>(bits | (0x80 >> x));
        } else if (row[x] != '.') {
            drawingRowMustBeEightPixelsOfHashOrDot();
        }
    }
    return bits;
}

} // namespace glyph_rows
