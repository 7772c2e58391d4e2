// Creative's ADPCM, the three packings the Sound Blaster's DSP unpacks in
// hardware: 4 bits, 2.6 bits (two 3-bit codes and one 2-bit code a byte) and
// 2 bits a sample.
//
// Each code is a sign bit and a magnitude. The magnitude, scaled by the
// current level, moves an 8-bit prediction up or down; large magnitudes raise
// the level, a zero magnitude lowers it. The prediction saturates at the ends
// of the 8-bit range, where the card's DAC ends.
#pragma once

#include <cstdint>

namespace voice {

// The packing byte of a sound data block.
enum class AdpcmPacking : uint8_t {
    fourBit = 1,
    twoPointSixBit = 2,
    twoBit = 3,
};

struct AdpcmState {
    AdpcmPacking packing = AdpcmPacking::fourBit;
    uint8_t prediction = 128;
    uint8_t level = 0;
};

// A stream starts from a reference byte: an unpacked sample that is heard as
// the first sample and is the first prediction.
AdpcmState adpcmStart(AdpcmPacking packing, uint8_t reference);

constexpr int kAdpcmMostSamplesPerByte = 4;

// Unpacks one byte, first code in its top bits, into unsigned 8-bit samples;
// gives how many (2, 3 or 4).
int adpcmDecodeByte(AdpcmState& state, uint8_t byte, uint8_t* samples);

} // namespace voice
