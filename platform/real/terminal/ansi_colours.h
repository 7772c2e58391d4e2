// Text attributes of the PC's screen as the terminal's colour codes.
//
// An attribute holds the foreground in its low four bits (bit 3 bright),
// the background in bits 4..6 and blink in bit 7. The PC numbers its eight
// colours blue-first (1 blue, 4 red), ANSI red-first (1 red, 4 blue).
//
// Light grey on black, the PC's usual text colour, is shown as the
// terminal's own default colours, so the dialogue looks like the rest of
// the terminal and colour 7 at the end gives the terminal back as it was.
// For the same reason black as a background is the terminal's background.
#pragma once

#include <cstddef>
#include <cstdint>

namespace real_pc {

constexpr uint8_t kDefaultTextAttribute = 0x07;

// The ANSI number (0..7) of a PC colour's hue (0..7).
constexpr uint8_t ansiHueOfPcColour(uint8_t colour)
{
    constexpr uint8_t kAnsiHue[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsiHue[colour & 7];
}

// The longest sequence: ESC [ 0 ; 9 7 ; 4 7 ; 5 m.
constexpr size_t kLongestSgr = 12;

// Writes the select-graphic-rendition sequence that shows text in the
// attribute, starting from the terminal's defaults; gives its length.
constexpr size_t sgrOfAttribute(uint8_t attribute, char* out)
{
    size_t length = 0;
    auto put = [&](char c) { out[length++] = c; };
    auto putNumber = [&](int number) {
        put(';');
        if (number >= 100) {
            put(static_cast<char>('0' + number / 100));
        }
        put(static_cast<char>('0' + number / 10 % 10));
        put(static_cast<char>('0' + number % 10));
    };
    put('\x1b');
    put('[');
    put('0');
    const uint8_t foreground = attribute & 0x0F;
    const uint8_t background = (attribute >> 4) & 0x07;
    if (foreground != 7) {
        const bool bright = (foreground & 8) != 0;
        putNumber((bright ? 90 : 30) + ansiHueOfPcColour(foreground));
    }
    if (background != 0) {
        putNumber(40 + ansiHueOfPcColour(background));
    }
    if ((attribute & 0x80) != 0) {
        put(';');
        put('5');
    }
    put('m');
    return length;
}

} // namespace real_pc
