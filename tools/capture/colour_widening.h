// The colour table's 6-bit components as the 8 bits of a picture file.
#pragma once

#include <cstdint>

// 0 stays 0 and 63 becomes 255, as the PNG frames widen them.
constexpr uint8_t widenedComponent(uint8_t component)
{
    return static_cast<uint8_t>((component << 2) | (component >> 4));
}
