// The headless PC's sound output: the block plays in virtual time, so a run
// hears exactly the same thing at exactly the same moments every time.
//
// The block keeps its time on a card timeline (platform/machine/voice/card_timeline.h)
// from the moment of function 6; whenever the clock moves on, everything
// heard by then goes into the recording, laid out as held_recording.h says,
// and the end of each block is noted for the driver's log.
#include <cstdint>

#include "platform/headless/headless.h"
#include "platform/headless/voice_recorder_feed.h"
#include "platform/machine/machine.h"
#include "platform/machine/voice/card_timeline.h"
#include "platform/machine/voice/held_recording.h"
#include "platform/machine/voice/voice_output.h"

namespace {

// What is heard goes into the recording; each block's end is noted.
struct Recorder : voice::CardListener {
    bool open = false;
    bool speakerOn = false;
    // Where the stretch that plays begins in the recording.
    uint64_t stretchFirstRecorded = 0;

    void stretchStarted(const voice::HeardStretch& stretch) override
    {
        uint32_t& recordingRate = headless::recorder::audioRate();
        if (recordingRate == 0) {
            recordingRate = stretch.rateHz;
        }
        stretchFirstRecorded =
            voice::firstRecordedOf(stretch, recordingRate, headless::recorder::audioLength());
        headless::recorder::recordSilenceTo(stretchFirstRecorded);
    }

    void heard(const voice::HeardStretch& stretch, const int16_t* samples, uint32_t count) override
    {
        voice::recordHeld(stretch, stretchFirstRecorded, headless::recorder::audioRate(), samples,
                          count, speakerOn && open, headless::recorder::audioLength(),
                          headless::recorder::recordSample);
    }

    void blockEnded(uint64_t atNs) override { headless::recorder::noteBlockEnd(atNs); }
};

struct Output {
    voice::CardTimeline card;
    Recorder recorder;
};

Output output;

void advanceTo(uint64_t now)
{
    output.card.advanceTo(now, output.recorder);
}

void stopPlaying()
{
    advanceTo(machine::nowNanoseconds());
    output.card.abandon();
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
    output.recorder.open = headless::recorder::card().audioOutputAvailable;
}

void outputClose()
{
    stopPlaying();
    output.recorder.open = false;
}

void outputSpeaker(bool on)
{
    advanceTo(machine::nowNanoseconds());
    output.recorder.speakerOn = on;
}

void outputPlay(std::span<const uint8_t> bytes, uint16_t* statusWord)
{
    stopPlaying();
    output.card.begin(bytes, statusWord, machine::nowNanoseconds());
}

void outputService()
{
    if (output.card.playing()) {
        advanceTo(machine::nowNanoseconds());
    }
}

void outputPowerOn()
{
    output.card.abandon();
    output = Output{};
    headless::recorder::reset();
}

} // namespace voice
