// Voice data blocks for the decoder's and the driver's tests, and the
// decoder's whole output in a form that compares and prints.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace voicedata {

using Bytes = std::vector<uint8_t>;

Bytes block(uint8_t type, const Bytes& body);
Bytes soundData(uint8_t timeConstant, uint8_t packing, const Bytes& data);
Bytes silence(uint16_t lengthMinusOne, uint8_t timeConstant);
Bytes marker(uint16_t value);
Bytes text(const std::string& text);
Bytes repeatStart(uint16_t count);
Bytes repeatEnd();
Bytes extended(uint16_t timeConstant, uint8_t packing, uint8_t mode);
Bytes newSoundData(uint32_t rateHz, uint8_t bits, uint8_t channels, uint16_t codec,
                   const Bytes& data);
Bytes terminator();
Bytes join(std::initializer_list<Bytes> parts);

// The 26-byte header of a Creative Voice File, for a program that reads
// files rather than blocks.
Bytes vocFileHeader();

// One stretch of the output: frames at one rate and channel count, or a
// marker. Neighbouring stretches of the same kind are merged.
struct Stretch {
    bool isMarker = false;
    uint32_t rateHz = 0;
    uint16_t channels = 0;
    std::vector<int16_t> samples;
    uint16_t marker = 0;

    bool operator==(const Stretch&) const = default;
    std::vector<Stretch> withRate(uint32_t rate) const;
};
using Decoded = std::vector<Stretch>;

Stretch sound(uint32_t rateHz, uint16_t channels, std::vector<int16_t> samples);
Stretch markerEvent(uint16_t value);

// Everything the decoder gives until its end, with the given output buffer
// size in samples; stops after a million calls, for data that loops for ever.
Decoded decodeAll(const Bytes& data, size_t capacity = 64);

void PrintTo(const Stretch& stretch, std::ostream* out);

} // namespace voicedata
