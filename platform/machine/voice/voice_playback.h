// One block as the voice driver plays it: its bytes, the decoder over them
// and the status word the driver keeps for it. Both machines' outputs use it;
// each decides when a piece has been heard.
//
// The bytes are copied out of the PC's memory when function 6 starts the
// block: from the block's address to the end of the memory block holding it,
// so the driver never reads past that block, and the audio thread of the
// real PC never touches the PC's memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/machine/voice/voc_decoder.h"

namespace voice {

struct PlaybackPiece {
    enum class Kind : uint8_t {
        sound,  // count mono samples at rateHz
        marker, // the status word is to take this value
        end,    // the block's last sample has gone before
    };
    Kind kind = Kind::end;
    uint32_t rateHz = 0;
    const int16_t* samples = nullptr;
    uint32_t count = 0;
    uint16_t marker = 0;
};

class Playback {
  public:
    // Room for the largest memory block from the start, so that starting a
    // block in the frame loop never allocates.
    Playback();

    // Starts a block, copying its bytes: the status word (if any) becomes
    // non-zero at once.
    void begin(std::span<const uint8_t> bytes, uint16_t* statusWord);

    // Drops the block, leaving the status word as it stands.
    void abandon();

    bool playing() const { return playing_; }

    // What comes next; stays the same until it is taken.
    PlaybackPiece peek();

    // Takes that many samples of the sound piece in front.
    void takeSamples(uint32_t count);

    // Takes the marker in front and writes its value to the status word.
    void passMarker();

    // Takes the marker in front and gives its value, for an output that
    // writes it later, once the sound before it has been heard.
    uint16_t takeMarker();
    void writeStatus(uint16_t value);

    // Takes the end: the status word becomes 0 and the block is over.
    void finish();

  private:
    void decodeMore();

    std::vector<uint8_t> bytes_;
    VocDecoder decoder_;
    uint16_t* statusWord_ = nullptr;
    bool playing_ = false;

    static constexpr uint32_t kChunkFrames = 512;
    int16_t frames_[kChunkFrames * kVocMostChannels] = {};
    // Mono data fills the whole buffer with frames.
    int16_t mono_[kChunkFrames * kVocMostChannels] = {};
    PlaybackPiece front_;
    uint32_t taken_ = 0;
    bool frontValid_ = false;
};

// The status word the driver answers while a block plays.
constexpr uint16_t kStatusPlaying = 0xFFFF;

} // namespace voice
