// The web PC's sound output: the block plays in emulated time, as on the
// headless PC, and what has been heard by each moment goes to the page's
// audio worklet as one unbroken stream, silence wherever nothing plays. So
// the gaps between blocks are the emulated clock's, exactly those of
// intro-capture's recording, however the page's own timing wobbles.
//
// The stream runs at kSoundRateHz from emulated time 0; sample j stands for
// the time j / kSoundRateHz. Each sample of a block is held onto the stream
// for as long as it lasts. A block's sample k at rate r has been heard once
// the clock reads start + (k + 1) / r, and the status word goes to 0 as soon
// as its last sample has.
#include <cstdint>
#include <span>

#include "platform/machine.h"
#include "platform/voice/voice_output.h"
#include "platform/voice/voice_playback.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_pc.h"

namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;
constexpr uint64_t kStreamRateHz = web_pc::kSoundRateHz;
// A little over a refresh's worth: the stream goes to the page at every wait.
constexpr uint32_t kPendingSamples = 4096;
// The card the page's PC has: the factory settings that the dialogue's
// defaults name.
constexpr voice::EmulatedCard kCard{0x220, 7};

struct Output {
    bool open = false;
    bool speakerOn = false;
    voice::Playback playback;
    // The stretch of the block at one rate: when it began, its rate, and how
    // many of its samples have been heard.
    uint64_t stretchStart = 0;
    uint32_t stretchRateHz = 0;
    uint64_t stretchHeard = 0;
    // Stream samples made so far, and those not yet handed to the page.
    uint64_t streamed = 0;
    int16_t pending[kPendingSamples] = {};
    uint32_t pendingCount = 0;
};

Output output;

uint64_t mulDiv(uint64_t value, uint64_t multiplier, uint64_t divisor)
{
    return static_cast<uint64_t>(static_cast<unsigned __int128>(value) * multiplier / divisor);
}

uint64_t mulDivUp(uint64_t value, uint64_t multiplier, uint64_t divisor)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(value) * multiplier;
    return static_cast<uint64_t>((product + divisor - 1) / divisor);
}

void emit(int16_t sample)
{
    if (output.pendingCount == kPendingSamples) {
        web_pc::sendSoundToPage();
    }
    output.pending[output.pendingCount++] = sample;
    ++output.streamed;
}

// Silence up to the stream sample that stands for the given time.
void silenceUntil(uint64_t nanoseconds)
{
    const uint64_t end = mulDiv(nanoseconds, kStreamRateHz, kNanosecondsPerSecond);
    while (output.streamed < end) {
        emit(0);
    }
}

// Where the sound heard so far ends.
uint64_t heardUntil()
{
    if (output.stretchRateHz == 0) {
        return output.stretchStart;
    }
    return output.stretchStart +
           mulDivUp(output.stretchHeard, kNanosecondsPerSecond, output.stretchRateHz);
}

void startStretch(uint32_t rateHz)
{
    output.stretchStart = heardUntil();
    output.stretchRateHz = rateHz;
    output.stretchHeard = 0;
    silenceUntil(output.stretchStart);
}

// Samples [stretchHeard, stretchHeard + count) of the stretch have been
// heard: the stream runs on to where the last of them ends.
void stream(const int16_t* samples, uint32_t count)
{
    const uint64_t from = output.stretchHeard;
    const uint64_t firstOfStretch =
        mulDiv(output.stretchStart, kStreamRateHz, kNanosecondsPerSecond);
    const uint64_t end =
        firstOfStretch + mulDivUp(from + count, kStreamRateHz, output.stretchRateHz);
    while (output.streamed < end) {
        const uint64_t k =
            mulDiv(output.streamed - firstOfStretch, output.stretchRateHz, kStreamRateHz);
        const uint64_t index = k < from ? 0 : k - from >= count ? count - 1 : k - from;
        emit(output.speakerOn ? samples[index] : 0);
    }
}

void advanceTo(uint64_t now)
{
    while (output.playback.playing()) {
        const voice::PlaybackPiece piece = output.playback.peek();
        if (piece.kind != voice::PlaybackPiece::Kind::sound) {
            if (now < heardUntil()) {
                return;
            }
            if (piece.kind == voice::PlaybackPiece::Kind::marker) {
                output.playback.passMarker();
                continue;
            }
            output.playback.finish();
            break;
        }
        if (piece.rateHz != output.stretchRateHz) {
            startStretch(piece.rateHz);
        }
        const uint64_t heardByNow =
            now < output.stretchStart
                ? 0
                : mulDiv(now - output.stretchStart, output.stretchRateHz, kNanosecondsPerSecond);
        if (heardByNow <= output.stretchHeard) {
            return;
        }
        const uint64_t newlyHeard = heardByNow - output.stretchHeard;
        const uint32_t count =
            newlyHeard < piece.count ? static_cast<uint32_t>(newlyHeard) : piece.count;
        stream(piece.samples, count);
        output.stretchHeard += count;
        output.playback.takeSamples(count);
    }
    if (output.open) {
        silenceUntil(now);
    }
}

void stopPlaying()
{
    advanceTo(machine::nowNanoseconds());
    output.playback.abandon();
}

} // namespace

namespace web_pc {

bool soundOutputOpen()
{
    return output.open;
}

void sendSoundToPage()
{
    if (output.pendingCount > 0) {
        pageSoundSamples(output.pending, static_cast<int>(output.pendingCount),
                         static_cast<double>(output.streamed - output.pendingCount));
        output.pendingCount = 0;
    }
}

} // namespace web_pc

namespace voice {

EmulatedCard outputCard()
{
    return kCard;
}

// The page always has its worklet; it sounds once the viewer's first key or
// tap has let the page start audio.
void outputOpen()
{
    output.open = true;
    output.streamed = mulDiv(machine::nowNanoseconds(), kStreamRateHz, kNanosecondsPerSecond);
}

void outputClose()
{
    stopPlaying();
    output.open = false;
}

void outputSpeaker(bool on)
{
    advanceTo(machine::nowNanoseconds());
    output.speakerOn = on;
}

void outputPlay(std::span<const uint8_t> bytes, uint16_t* statusWord)
{
    stopPlaying();
    output.playback.begin(bytes, statusWord);
    output.stretchStart = machine::nowNanoseconds();
    output.stretchRateHz = 0;
    output.stretchHeard = 0;
}

void outputService()
{
    if (output.open) {
        advanceTo(machine::nowNanoseconds());
    }
}

void outputPowerOn()
{
    output.playback.abandon();
    output.open = false;
    output.speakerOn = false;
    output.stretchStart = 0;
    output.stretchRateHz = 0;
    output.stretchHeard = 0;
    output.streamed = 0;
    output.pendingCount = 0;
}

} // namespace voice
