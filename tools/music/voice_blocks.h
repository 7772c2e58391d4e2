// Voice data blocks, written as the voice driver reads them: a type byte, a
// 24-bit little-endian length and the block's bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace music {

using Bytes = std::vector<uint8_t>;

// 8-bit unsigned samples at the time constant's rate.
void appendSoundData(Bytes& out, uint8_t timeConstant, const Bytes& samples);
// A zero-terminated text, which the driver skips.
void appendText(Bytes& out, const char* text);
void appendTerminator(Bytes& out);

// The bytes each costs beyond its samples or text.
constexpr uint32_t kSoundDataOverhead = 4 + 2;
constexpr uint32_t kTextOverhead = 4 + 1;
constexpr uint32_t kTerminatorBytes = 1;

} // namespace music
