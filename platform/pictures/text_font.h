// The 8x16 character set the text screen's picture is drawn with: row r of
// code c is TextFont[c][r], bit 7 the left pixel.
#pragma once

#include <cstdint>

namespace pictures {

extern const uint8_t TextFont[256][16];

} // namespace pictures
