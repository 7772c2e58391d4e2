// The web PC's sound output: the block plays in emulated time, as on the
// headless PC, and what has been heard by each moment goes to the page's
// audio worklet as one unbroken stream, silence wherever nothing plays. So
// the gaps between blocks are the emulated clock's, exactly those of
// intro-capture's recording, however the page's own timing wobbles.
//
// The sound is first laid out as the headless PC records it: mono at the
// rate of the first sound heard, sample i standing for the time i / that
// rate, each sample at another rate held onto it. A block's sample k at rate
// r has been heard once the clock reads start + (k + 1) / r, and the status
// word goes to 0 as soon as its last sample has. The stream then holds that
// recording onto kSoundRateHz: its sample j, the time j / kSoundRateHz, is
// the recording's sample at that time. So the worklet plays intro-capture's
// recording sample for sample.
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
// The stream follows the recording within a sample or two; this holds the
// recording's samples that the stream has not yet passed.
constexpr uint32_t kRecentSamples = 1024;
// The card the page's PC has: the factory settings that the dialogue's
// defaults name.
constexpr voice::EmulatedCard kCard{0x220, 7};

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
    // The recording: its rate (0 until the first sound), its length, and
    // its latest samples.
    uint32_t recordingRateHz = 0;
    uint64_t recorded = 0;
    int16_t recent[kRecentSamples] = {};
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

// The stream runs on as far as the recording reaches: silence before the
// first sound, then the recording's sample of each moment.
void streamRecording()
{
    if (output.recordingRateHz == 0) {
        return;
    }
    for (;;) {
        const uint64_t sample = mulDiv(output.streamed, output.recordingRateHz, kStreamRateHz);
        if (sample >= output.recorded) {
            return;
        }
        emit(output.recent[sample % kRecentSamples]);
    }
}

void recordSample(int16_t sample)
{
    output.recent[output.recorded % kRecentSamples] = sample;
    ++output.recorded;
    streamRecording();
}

// Silence in the recording up to the given sample.
void recordSilenceUntil(uint64_t end)
{
    while (output.recorded < end) {
        recordSample(0);
    }
}

// Nothing plays: silence up to the given time, in the stream and, once
// there is one, the recording.
void silenceUntil(uint64_t nanoseconds)
{
    if (output.recordingRateHz == 0) {
        const uint64_t end = mulDiv(nanoseconds, kStreamRateHz, kNanosecondsPerSecond);
        while (output.streamed < end) {
            emit(0);
        }
        return;
    }
    recordSilenceUntil(mulDiv(nanoseconds, output.recordingRateHz, kNanosecondsPerSecond));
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
    if (output.recordingRateHz == 0) {
        output.recordingRateHz = rateHz;
    }
    const uint64_t first =
        mulDiv(output.stretchStart, output.recordingRateHz, kNanosecondsPerSecond);
    output.stretchFirstRecorded = first > output.recorded ? first : output.recorded;
    recordSilenceUntil(output.stretchFirstRecorded);
}

// Samples [stretchHeard, stretchHeard + count) of the stretch have been
// heard: the recording runs on to where the last of them ends.
void record(const int16_t* samples, uint32_t count)
{
    const uint64_t from = output.stretchHeard;
    const uint64_t end = output.stretchFirstRecorded +
                         mulDivUp(from + count, output.recordingRateHz, output.stretchRateHz);
    while (output.recorded < end) {
        const uint64_t k = mulDiv(output.recorded - output.stretchFirstRecorded,
                                  output.stretchRateHz, output.recordingRateHz);
        const uint64_t index = k < from ? 0 : k - from >= count ? count - 1 : k - from;
        recordSample(output.speakerOn ? samples[index] : 0);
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
        record(piece.samples, count);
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
// tap has let the page start audio. Until the card is opened the stream has
// not begun; it begins at the moment of opening.
void outputOpen()
{
    output.open = true;
    if (output.recordingRateHz == 0 && output.streamed == 0) {
        output.streamed = mulDiv(machine::nowNanoseconds(), kStreamRateHz, kNanosecondsPerSecond);
    }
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
    output.stretchFirstRecorded = 0;
    output.recordingRateHz = 0;
    output.recorded = 0;
    output.streamed = 0;
    output.pendingCount = 0;
}

} // namespace voice
