/*
 * Turns one voice block into pieces that an output looks at and then takes. begin copies the bytes
 * and marks the status word as playing, and peek decodes one piece ahead. Taking that piece makes
 * the next peek decode again. finish or abandon ends the block and lets go of the status word.
 */
#include "platform/machine/voice/voice_playback.h"

#include <atomic>
#include <utility>

namespace voice {

// The program reads the word whole at any moment, from its own thread.
static_assert(std::atomic_ref<uint16_t>::required_alignment <= alignof(uint16_t));

// A DOS memory block holds at most 64 KB.
constexpr size_t kLargestBlockBytes = 65536;

Playback::Playback()
{
    bytes_.reserve(kLargestBlockBytes);
}

void Playback::begin(std::span<const uint8_t> bytes, uint16_t* statusWord)
{
    bytes_.assign(bytes.begin(), bytes.end());
    // The decoder reads out of bytes_, so the copy comes first and must stay unchanged while the
    // block plays.
    decoder_ = VocDecoder(bytes_.data(), bytes_.size());
    statusWord_ = statusWord;
    playing_ = true;
    frontValid_ = false;
    writeStatus(kStatusPlaying);
}

void Playback::abandon()
{
    playing_ = false;
    frontValid_ = false;
    statusWord_ = nullptr;
}

void Playback::writeStatus(uint16_t value)
{
    if (statusWord_ != nullptr) {
        std::atomic_ref<uint16_t>(*statusWord_).store(value);
    }
}

// Stereo is heard as the mean of its two channels.
void Playback::decodeMore()
{
    // The capacity counts samples: 1024 are 1024 mono frames or 512 stereo ones.
    const VocOutput output = decoder_.next(frames_, sizeof frames_ / sizeof frames_[0]);
    front_ = PlaybackPiece{};
    taken_ = 0;
    frontValid_ = true;
    switch (output.event) {
    case VocEvent::samples:
        for (uint32_t i = 0; i < output.frames; ++i) {
            // Two samples of 32767 add up to 65534, too much for 16 bits.
            int32_t sum = 0;
            for (uint16_t channel = 0; channel < output.channels; ++channel) {
                sum += frames_[i * output.channels + channel];
            }
            mono_[i] = static_cast<int16_t>(sum / output.channels);
        }
        front_.kind = PlaybackPiece::Kind::sound;
        front_.rateHz = output.rateHz;
        front_.samples = mono_;
        front_.count = output.frames;
        break;
    case VocEvent::marker:
        front_.kind = PlaybackPiece::Kind::marker;
        front_.marker = output.marker;
        break;
    case VocEvent::end:
        front_.kind = PlaybackPiece::Kind::end;
        break;
    }
}

PlaybackPiece Playback::peek()
{
    if (!frontValid_) {
        decodeMore();
    }
    PlaybackPiece piece = front_;
    if (piece.kind == PlaybackPiece::Kind::sound) {
        // With 100 of 512 samples taken, the piece starts at sample 100 and counts 412.
        piece.samples += taken_;
        piece.count -= taken_;
    }
    return piece;
}

void Playback::takeSamples(uint32_t count)
{
    taken_ += count;
    // A count beyond the piece is dropped, not carried into the next.
    if (taken_ >= front_.count) {
        frontValid_ = false;
    }
}

void Playback::passMarker()
{
    writeStatus(takeMarker());
}

uint16_t Playback::takeMarker()
{
    frontValid_ = false;
    return front_.marker;
}

void Playback::finish()
{
    // Must precede abandon, which clears the pointer this write needs.
    writeStatus(0);
    abandon();
}

} // namespace voice
