// The voice data a Sound Blaster voice driver plays: the data blocks of a
// Creative Voice File, without the file's header, up to a terminator.
//
// Every block is a type byte and, except for the terminator, a 24-bit
// little-endian length and that many bytes:
//   0 terminator         5 text (ignored)
//   1 sound data         6 repeat start: the blocks up to the next repeat
//   2 continuation         end play count + 1 times, FFFFh for ever
//   3 silence            7 repeat end
//   4 marker             8 extended: rate and channels for the next block 1
//                        9 sound data with a 32-bit rate
// Sound is 8-bit unsigned PCM or one of Creative's three ADPCM packings.
//
// The decoder reads only the bytes it is given: a block whose length runs
// past them plays what is there, and the sound ends with the last byte.
// It never writes and never allocates, so a block may be fed to it straight
// from memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/voice/creative_adpcm.h"

namespace voice {

enum class VocEvent : uint8_t {
    samples, // frames were written
    marker,  // a marker block was reached
    end,     // nothing more will come
};

struct VocOutput {
    VocEvent event = VocEvent::end;
    // For samples: their rate, channels per frame and how many frames.
    uint32_t rateHz = 0;
    uint16_t channels = 0;
    uint32_t frames = 0;
    // For a marker: its value.
    uint16_t marker = 0;
};

// Mono or stereo; a type 9 block with more channels is skipped.
constexpr uint16_t kVocMostChannels = 2;

// The rate of a sound data or silence block's time constant byte.
constexpr uint32_t vocRateFromTimeConstant(uint8_t timeConstant)
{
    return 1000000u / (256u - timeConstant);
}

class VocDecoder {
  public:
    VocDecoder() = default;
    VocDecoder(const uint8_t* blocks, size_t size);

    // Writes the next frames into out, interleaved 16-bit samples (8-bit
    // sound is widened: 80h becomes 0), at most capacity samples and never
    // fewer than kVocMostChannels; or reports a marker or the end. A call
    // after the end reports the end again.
    VocOutput next(int16_t* out, size_t capacity);

  private:
    enum class Coding : uint8_t { none, pcm8, adpcm, silence };

    struct Format {
        Coding coding = Coding::none;
        AdpcmPacking packing = AdpcmPacking::fourBit;
        uint32_t rateHz = 0;
        uint16_t channels = 1;
    };

    bool nextSample(int16_t& sample);
    void startSound(const Format& format, size_t from, size_t to, bool fresh);
    bool readBlock(VocOutput& marker);

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t nextBlock_ = 0;
    bool ended_ = true;

    // The sound data block that continuation blocks carry on.
    Format lastSound_;

    // The run of samples being played.
    Format run_;
    size_t runAt_ = 0;
    size_t runEnd_ = 0;
    uint32_t silenceLeft_ = 0;
    AdpcmState adpcm_;
    uint8_t unpacked_[kAdpcmMostSamplesPerByte] = {};
    int unpackedCount_ = 0;
    int unpackedNext_ = 0;

    // Extended block settings waiting for the next sound data block.
    bool extended_ = false;
    Format extendedFormat_;

    // The open repeat loop: one at a time, a new start replaces it.
    bool inLoop_ = false;
    bool loopForever_ = false;
    bool loopHeard_ = false;
    uint16_t loopPassesLeft_ = 0;
    size_t loopStart_ = 0;
};

} // namespace voice
