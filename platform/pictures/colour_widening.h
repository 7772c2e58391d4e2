// The colour table's 6-bit components at the full 8 bits of a picture file
// or a screen: the top bits repeated in the bottom ones, so that 0 stays 0,
// 63 becomes 255 and the steps between are even. Every picture the
// emulated PCs make (the headless PC's PNG frames and intro-capture's
// videos and GIF, the real PC's window and screenshots, the page's canvas)
// widens through this, so that they show the same colours.
#pragma once

#include <cstdint>

namespace pictures {

// The DAC keeps only the low 6 bits of a component.
constexpr uint8_t eightBitsOfSixBits(uint8_t component)
{
    const uint8_t c = component & 0x3F;
    return static_cast<uint8_t>((c << 2) | (c >> 4));
}

} // namespace pictures
