/*
 * Keeps two views of one emulated card: a time line that runs by the machine's clock whether or
 * not a device opened, and a heard stream that the device's thread renders from. outputPlay starts
 * a block on both at the same clock reading, while speaker changes go to the stream alone. The
 * stream is reached under streamLock, and opening the device fills it through heardStreamStart.
 * outputOpen, outputPlay and outputClose first stop what the card was playing.
 */
#include "platform/desktop/audio/card_output.h"

#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/desktop/audio/heard_stream.h"
#include "platform/desktop/audio/output_low_pass.h"
#include "platform/desktop/audio/piece_timing.h"
#include "platform/machine/machine.h"
#include "platform/machine/voice/card_timeline.h"
#include "platform/machine/voice/voice_output.h"

namespace {

struct Output {
    bool open = false;
    voice::CardTimeline card;
    bool deviceOpen = false;

    // The stream is shared with the device's thread.
    std::mutex streamLock;
    // Empty until heardStreamStart fills it and again after closeDevice; tellDevice drops a change
    // that finds it empty.
    std::optional<desktop::HeardStream> heard;
    // The card's output stage, on the device's thread.
    desktop::OutputLowPass outputFilter;
    uint32_t deviceRateHz = 0;

    // Why the card played unheard, if it did.
    char unheardBecause[256] = {};
};

Output output;

void openDevice()
{
    char because[sizeof output.unheardBecause] = {};
    output.deviceOpen = desktop::audioDeviceOpen(because, sizeof because);
    if (output.deviceOpen) {
        output.unheardBecause[0] = '\0';
        return;
    }
    std::snprintf(output.unheardBecause, sizeof output.unheardBecause, "%s",
                  because[0] != '\0' ? because : "no device answered");
    // Said as the card opens, still in text mode: the show is about to
    // start with its music unheard, and a viewer waiting for it should know
    // now, not only at the end.
    char line[sizeof output.unheardBecause + 64];
    // The fixed words take 53 characters and the reason at most 255, so with the closing zero the
    // line needs 309 of its 320 bytes.
    std::snprintf(line, sizeof line, "intro: the music will go unheard: no audio output (%s)\n",
                  output.unheardBecause);
    desktop::audioSay(line);
}

void closeDevice()
{
    if (!output.deviceOpen) {
        return;
    }
    // The device closes before the stream is reset, because heardStreamRender dereferences the
    // stream without testing it.
    desktop::audioDeviceClose();
    output.deviceOpen = false;
    output.heard.reset();
}

// The card's change at the machine's present moment, for the device to
// hear a latency later.
template <typename Change> void tellDevice(Change change)
{
    if (output.deviceOpen) {
        const std::lock_guard lock(output.streamLock);
        if (output.heard) {
            change(*output.heard, machine::nowNanoseconds());
        }
    }
}

void stopCard()
{
    output.card.advanceTo(machine::nowNanoseconds());
    output.card.abandon();
}

} // namespace

namespace desktop {

void heardStreamStart(uint32_t deviceRateHz)
{
    const std::lock_guard lock(output.streamLock);
    output.heard.emplace(deviceRateHz);
    output.deviceRateHz = deviceRateHz;
    output.outputFilter = OutputLowPass{};
}

void heardStreamRender(int16_t* samples, uint32_t count)
{
    // A unique_lock, since the wait below has to let go of the stream and take it back.
    std::unique_lock lock(output.streamLock);
    HeardStream& heard = *output.heard;
    const uint64_t start = heard.nextSampleNs();
    const PiecePlan plan =
        planPiece(heard.placed(), start, heard.nsAfter(count) - start, audioHostNanoseconds());
    if (plan.move) {
        heard.moveTo(plan.moveToNs);
    }
    if (plan.waitUntilHostNs != 0) {
        // Holding the lock through the sleep would stall the program's thread in tellDevice;
        // released, a change made meanwhile is still in time for this render.
        lock.unlock();
        audioSleepUntilHost(plan.waitUntilHostNs);
        lock.lock();
    }
    heard.render(samples, count);
    output.outputFilter.tune(output.deviceRateHz, heard.cardRateHz());
    output.outputFilter.run(samples, count);
}

const char* unheardMusicNote()
{
    if (output.unheardBecause[0] == '\0') {
        return nullptr;
    }
    // Static so that the returned pointer outlives the call; the next call rewrites the same text.
    static char note[sizeof output.unheardBecause + 64];
    std::snprintf(note, sizeof note, "intro: the music went unheard: no audio output (%s)\n",
                  output.unheardBecause);
    return note;
}

} // namespace desktop

namespace voice {

EmulatedCard outputCard()
{
    return EmulatedCard{0x220, 7};
}

void outputOpen()
{
    outputClose();
    output.open = true;
    openDevice();
}

void outputClose()
{
    if (!output.open) {
        return;
    }
    stopCard();
    closeDevice();
    output.open = false;
}

void outputSpeaker(bool on)
{
    tellDevice([on](desktop::HeardStream& heard, uint64_t now) { heard.speaker(on, now); });
}

void outputPlay(std::span<const uint8_t> bytes, uint16_t* statusWord)
{
    stopCard();
    const uint64_t now = machine::nowNanoseconds();
    output.card.begin(bytes, statusWord, now);
    // Uses the captured reading, not the later one tellDevice passes, so both views start the
    // block at the same nanosecond.
    tellDevice([bytes, now](desktop::HeardStream& heard, uint64_t) { heard.play(bytes, now); });
}

void outputService()
{
    if (output.card.playing()) {
        output.card.advanceTo(machine::nowNanoseconds());
    }
}

void outputPowerOn()
{
    outputClose();
    // outputClose keeps the reason so the note can still be given afterwards; only power-on or a
    // successful open clears it.
    output.unheardBecause[0] = '\0';
}

} // namespace voice
