// The display ROM's character service in the 320x200 mode: each character is
// its 8x8 font glyph painted into the frame buffer, and a scroll moves the
// picture up by one text row.
#include <cstdint>
#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"

namespace machine {

const uint8_t (*romGlyphs)[8] = RomFont;

namespace {

uint8_t replacedFont[256][8];

constexpr int kBytesPerLine = 320;
constexpr int kCellPixels = 8;
constexpr int kShownBytes = kBytesPerLine * 200;

} // namespace

// The ROM finds a cell as 8 * (320 * row + column), so a column past the
// fortieth runs on into the pixel rows below; the 16-bit offset keeps every
// byte inside the display window.
void romDrawCharacter(uint8_t character, int column, int row, uint8_t colour)
{
    const uint32_t cellStart = static_cast<uint32_t>(kCellPixels * (kBytesPerLine * row + column));
    for (int line = 0; line < kCellPixels; ++line) {
        const uint8_t bits = romGlyphs[character][line];
        for (int pixel = 0; pixel < kCellPixels; ++pixel) {
            const bool set = (bits & (0x80 >> pixel)) != 0;
            const uint16_t offset = static_cast<uint16_t>(
                cellStart + static_cast<uint32_t>(line * kBytesPerLine + pixel));
            videoWindow[offset] = set ? colour : 0;
        }
    }
}

void romFontReplaceLowHalf(const uint8_t glyphs[128][8])
{
    std::memcpy(replacedFont, RomFont, sizeof replacedFont);
    std::memcpy(replacedFont, glyphs, 128 * 8);
    romGlyphs = replacedFont;
}

// The rows that come in at the bottom are blank: colour 0.
void romScrollUp()
{
    constexpr int kRowBytes = kBytesPerLine * kCellPixels;
    std::memmove(videoWindow, videoWindow + kRowBytes, kShownBytes - kRowBytes);
    std::memset(videoWindow + kShownBytes - kRowBytes, 0, kRowBytes);
}

} // namespace machine
