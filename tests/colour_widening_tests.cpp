// The 6-to-8-bit widening against the table of expected values, and the
// DAC's 6 bits: a component's seventh and eighth bits are never seen.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/pictures/colour_widening.h"
#include "tests/support/eight_bit_components.h"

namespace {

TEST(ColourWidening, EachSixBitValueHasItsEightBitValue)
{
    for (int c = 0; c < 64; ++c) {
        EXPECT_EQ(pictures::eightBitsOfSixBits(static_cast<uint8_t>(c)),
                  test_support::kEightBitsOfSixBits[c])
            << "component " << c;
        EXPECT_EQ(pictures::eightBitsOfSixBits(static_cast<uint8_t>(c | 0xC0)),
                  test_support::kEightBitsOfSixBits[c])
            << "component " << c << " with its top bits set";
    }
}

} // namespace
