// The web PC's sound output: the block plays in emulated time, as on the
// headless PC, and what has been heard by each moment goes to the page's
// audio worklet as one unbroken stream, silence wherever nothing plays. So
// the gaps between blocks are the emulated clock's, exactly those of
// intro-capture's recording, however the page's own timing wobbles.
//
// The block keeps its time on a card timeline (platform/machine/voice/card_timeline.h)
// and the sound is first laid out as the headless PC records it
// (held_recording.h). The stream then holds that recording onto
// kSoundRateHz: its sample j, the time j / kSoundRateHz, is the recording's
// sample at that time. So the worklet plays intro-capture's recording sample
// for sample.
#include <cstdint>
#include <span>

#include "platform/machine/machine.h"
#include "platform/machine/voice/card_timeline.h"
#include "platform/machine/voice/held_recording.h"
#include "platform/machine/voice/voice_output.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_pc.h"

namespace {

using voice::kNanosecondsPerSecond;
using voice::mulDiv;
constexpr uint64_t kStreamRateHz = web_pc::kSoundRateHz;
// A little over a refresh's worth: the stream goes to the page at every wait.
constexpr uint32_t kPendingSamples = 4096;
// The stream follows the recording within a sample or two; this holds the
// recording's samples that the stream has not yet passed.
constexpr uint32_t kRecentSamples = 1024;
// The card the page's PC has: the factory settings that the dialogue's
// defaults name.
constexpr voice::EmulatedCard kCard{0x220, 7};

// What is heard goes into the recording, and so into the stream.
struct Recorder : voice::CardListener {
    void stretchStarted(const voice::HeardStretch& stretch) override;
    void heard(const voice::HeardStretch& stretch, const int16_t* samples, uint32_t count) override;
};

struct Output {
    bool open = false;
    bool speakerOn = false;
    voice::CardTimeline card;
    Recorder recorder;
    // Where the stretch that plays begins in the recording.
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

void Recorder::stretchStarted(const voice::HeardStretch& stretch)
{
    if (output.recordingRateHz == 0) {
        output.recordingRateHz = stretch.rateHz;
    }
    output.stretchFirstRecorded =
        voice::firstRecordedOf(stretch, output.recordingRateHz, output.recorded);
    recordSilenceUntil(output.stretchFirstRecorded);
}

void Recorder::heard(const voice::HeardStretch& stretch, const int16_t* samples, uint32_t count)
{
    voice::recordHeld(stretch, output.stretchFirstRecorded, output.recordingRateHz, samples, count,
                      output.speakerOn, output.recorded, recordSample);
}

void advanceTo(uint64_t now)
{
    output.card.advanceTo(now, output.recorder);
    if (!output.card.playing() && output.open) {
        silenceUntil(now);
    }
}

void stopPlaying()
{
    advanceTo(machine::nowNanoseconds());
    output.card.abandon();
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
    output.card.begin(bytes, statusWord, machine::nowNanoseconds());
}

void outputService()
{
    if (output.open) {
        advanceTo(machine::nowNanoseconds());
    }
}

void outputPowerOn()
{
    output.card.abandon();
    output.open = false;
    output.speakerOn = false;
    output.stretchFirstRecorded = 0;
    output.recordingRateHz = 0;
    output.recorded = 0;
    output.streamed = 0;
    output.pendingCount = 0;
}

} // namespace voice
