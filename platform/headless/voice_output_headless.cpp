// The headless PC's sound output: the block plays in virtual time, so a run
// hears exactly the same thing at exactly the same moments every time.
//
// A block starts at the moment of function 6. Its sample k at rate r has been
// heard once the clock reads start + (k + 1) / r; whenever the clock moves on,
// everything heard by then goes into the recording, and the status word goes
// to 0 as soon as the last sample has been heard. A change of rate inside a
// block starts the new rate where the old one's last sample ended.
//
// The recording is mono at the rate of the first sound heard, with silence
// wherever nothing played; sound at another rate is held sample by sample
// onto that rate. Sample j of the recording stands for the time j / rate.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder_feed.h"
#include "platform/machine.h"
#include "platform/voice/voice_output.h"
#include "platform/voice/voice_playback.h"

namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;

struct Output {
    bool open = false;
    bool speakerOn = false;
    voice::Playback playback;
    // The stretch of the block at one rate: when it began, its rate, how
    // many of its samples have been heard, and where it begins in the
    // recording.
    uint64_t stretchStart = 0;
    uint32_t stretchRateHz = 0;
    uint64_t stretchHeard = 0;
    uint64_t stretchFirstRecorded = 0;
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

    std::vector<int16_t>& audio = headless::recorder::audio();
    uint32_t& recordingRate = headless::recorder::audioRate();
    if (recordingRate == 0) {
        recordingRate = rateHz;
    }
    const uint64_t first = mulDiv(output.stretchStart, recordingRate, kNanosecondsPerSecond);
    output.stretchFirstRecorded = first > audio.size() ? first : audio.size();
    audio.resize(output.stretchFirstRecorded, 0);
}

// Samples [stretchHeard, stretchHeard + count) of the stretch have been heard.
void record(const int16_t* samples, uint32_t count)
{
    std::vector<int16_t>& audio = headless::recorder::audio();
    const uint32_t recordingRate = headless::recorder::audioRate();
    const uint64_t from = output.stretchHeard;
    const uint64_t end =
        output.stretchFirstRecorded + mulDivUp(from + count, recordingRate, output.stretchRateHz);
    for (uint64_t j = audio.size(); j < end; ++j) {
        const uint64_t k =
            mulDiv(j - output.stretchFirstRecorded, output.stretchRateHz, recordingRate);
        const uint64_t index = k < from ? 0 : k - from >= count ? count - 1 : k - from;
        audio.push_back(output.speakerOn && output.open ? samples[index] : 0);
    }
}

void advanceTo(uint64_t now)
{
    while (output.playback.playing()) {
        const voice::PlaybackPiece piece = output.playback.peek();
        if (piece.kind != voice::PlaybackPiece::Kind::sound) {
            const uint64_t at = heardUntil();
            if (now < at) {
                return;
            }
            if (piece.kind == voice::PlaybackPiece::Kind::marker) {
                output.playback.passMarker();
                continue;
            }
            output.playback.finish();
            headless::recorder::noteBlockEnd(at);
            return;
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
        record(piece.samples, count);
        output.stretchHeard += count;
        output.playback.takeSamples(count);
    }
}

void stopPlaying()
{
    advanceTo(machine::nowNanoseconds());
    output.playback.abandon();
}

} // namespace

namespace voice {

EmulatedCard outputCard()
{
    const headless::SoundCardSettings& card = headless::recorder::card();
    return EmulatedCard{card.basePort, card.irq};
}

void outputOpen()
{
    output.open = headless::recorder::card().audioOutputAvailable;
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
    const uint64_t now = machine::nowNanoseconds();
    output.playback.begin(bytes, statusWord);
    output.stretchStart = now;
    output.stretchRateHz = 0;
    output.stretchHeard = 0;
}

void outputService()
{
    if (output.playback.playing()) {
        advanceTo(machine::nowNanoseconds());
    }
}

void outputPowerOn()
{
    output.playback.abandon();
    output = Output{};
    headless::recorder::reset();
}

} // namespace voice
