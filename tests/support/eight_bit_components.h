// What each 6-bit colour component 0..63 is at 8 bits, written out: the
// table every picture of the show is checked against.
#pragma once

#include <cstdint>

namespace test_support {

// clang-format off
constexpr uint8_t kEightBitsOfSixBits[64] = {
      0,   4,   8,  12,  16,  20,  24,  28,  32,  36,  40,  44,  48,  52,  56,  60,
     65,  69,  73,  77,  81,  85,  89,  93,  97, 101, 105, 109, 113, 117, 121, 125,
    130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
    195, 199, 203, 207, 211, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255,
};
// clang-format on

} // namespace test_support
