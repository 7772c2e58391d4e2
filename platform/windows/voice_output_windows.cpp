// The Windows PC's sound card: the voice driver's blocks on the card's time
// line, by the machine's clock, heard through waveOut. With no device to
// play on, the card plays all the same, unheard, and the PC says so as the
// show starts and again at the end.
#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/desktop/audio/heard_stream.h"
#include "platform/desktop/audio/output_low_pass.h"
#include "platform/desktop/audio/piece_timing.h"
#include "platform/machine/machine.h"
#include "platform/machine/voice/card_timeline.h"
#include "platform/machine/voice/voice_output.h"
#include "platform/windows/windows_pc.h"

namespace {

constexpr DWORD kDeviceRateHz = 44100;
// Pieces of 512 samples, 11.6 ms, as the real PC's device asks for; a few
// queued ahead, so that the device never runs dry while the feeder waits
// for its next piece's stretch to be known.
constexpr int kPieceFrames = 512;
constexpr int kPieces = 8;

struct Output {
    bool open = false;
    voice::CardTimeline card;
    HWAVEOUT device = nullptr;
    char unheardBecause[256] = {};

    // The stream is shared with the feeder's thread.
    std::mutex streamLock;
    std::optional<desktop::HeardStream> heard;
    desktop::OutputLowPass outputFilter;
    HANDLE pieceDone = nullptr;
    WAVEHDR pieces[kPieces] = {};
    int16_t samples[kPieces][kPieceFrames] = {};
    std::thread feeder;
    std::atomic<bool> stopping{false};
};

Output output;

// The host's clock as the machine's follows it: without the time spent
// paused.
uint64_t audioHostNanoseconds()
{
    return windows_pc::hostNanoseconds() - windows_pc::pausedHostNanoseconds();
}

void renderPiece(int16_t* samples)
{
    std::unique_lock lock(output.streamLock);
    desktop::HeardStream& heard = *output.heard;
    const uint64_t start = heard.nextSampleNs();
    const desktop::PiecePlan plan = desktop::planPiece(
        heard.placed(), start, heard.nsAfter(kPieceFrames) - start, audioHostNanoseconds());
    if (plan.move) {
        heard.moveTo(plan.moveToNs);
    }
    if (plan.waitUntilHostNs != 0) {
        lock.unlock();
        windows_pc::sleepUntilHostNanoseconds(plan.waitUntilHostNs +
                                              windows_pc::pausedHostNanoseconds());
        lock.lock();
    }
    heard.render(samples, kPieceFrames);
    output.outputFilter.tune(kDeviceRateHz, heard.cardRateHz());
    output.outputFilter.run(samples, kPieceFrames);
}

// The feeder: every piece the device has played is rendered again and
// queued behind the others. A device may take a good part of a second to
// start playing; so that the stream is not placed before it has, it gets
// two pieces of silence first, and the stream from the first one it hands
// back.
void feed()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    constexpr int kSilentPieces = 2;
    for (int i = kPieces - kSilentPieces; i < kPieces; ++i) {
        waveOutWrite(output.device, &output.pieces[i], sizeof output.pieces[i]);
    }
    while (!output.stopping.load() &&
           (output.pieces[kPieces - kSilentPieces].dwFlags & WHDR_DONE) == 0) {
        WaitForSingleObject(output.pieceDone, 50);
    }
    while (!output.stopping.load()) {
        for (WAVEHDR& piece : output.pieces) {
            if ((piece.dwFlags & WHDR_INQUEUE) != 0 || output.stopping.load()) {
                continue;
            }
            renderPiece(reinterpret_cast<int16_t*>(piece.lpData));
            waveOutWrite(output.device, &piece, sizeof piece);
        }
        WaitForSingleObject(output.pieceDone, 50);
    }
}

void noteUnheard(MMRESULT result)
{
    char reason[MAXERRORLENGTH] = {};
    waveOutGetErrorTextA(result, reason, sizeof reason);
    std::snprintf(output.unheardBecause, sizeof output.unheardBecause, "waveOut error %u%s%s",
                  static_cast<unsigned>(result), reason[0] != '\0' ? ": " : "", reason);
}

void openDevice()
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kDeviceRateHz;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kDeviceRateHz * 2;
    output.pieceDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const MMRESULT result =
        waveOutOpen(&output.device, WAVE_MAPPER, &format,
                    reinterpret_cast<DWORD_PTR>(output.pieceDone), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
        output.device = nullptr;
        CloseHandle(output.pieceDone);
        output.pieceDone = nullptr;
        noteUnheard(result);
        return;
    }
    output.heard.emplace(kDeviceRateHz);
    output.outputFilter = desktop::OutputLowPass{};
    output.unheardBecause[0] = '\0';
    for (int i = 0; i < kPieces; ++i) {
        WAVEHDR& piece = output.pieces[i];
        piece = WAVEHDR{};
        piece.lpData = reinterpret_cast<LPSTR>(output.samples[i]);
        piece.dwBufferLength = sizeof output.samples[i];
        waveOutPrepareHeader(output.device, &piece, sizeof piece);
    }
    output.stopping.store(false);
    output.feeder = std::thread(feed);
}

void closeDevice()
{
    if (output.device == nullptr) {
        return;
    }
    output.stopping.store(true);
    SetEvent(output.pieceDone);
    output.feeder.join();
    waveOutReset(output.device);
    for (WAVEHDR& piece : output.pieces) {
        waveOutUnprepareHeader(output.device, &piece, sizeof piece);
    }
    waveOutClose(output.device);
    output.device = nullptr;
    CloseHandle(output.pieceDone);
    output.pieceDone = nullptr;
    output.heard.reset();
}

// The card's change at the machine's present moment, for the device to
// hear a latency later.
template <typename Change> void tellDevice(Change change)
{
    if (output.device != nullptr) {
        const std::lock_guard lock(output.streamLock);
        change(*output.heard, machine::nowNanoseconds());
    }
}

void stopCard()
{
    output.card.advanceTo(machine::nowNanoseconds());
    output.card.abandon();
}

} // namespace

namespace windows_pc {

void audioHold(bool held)
{
    if (output.device != nullptr) {
        if (held) {
            waveOutPause(output.device);
        } else {
            waveOutRestart(output.device);
        }
    }
}

const char* unheardMusicNote()
{
    if (output.unheardBecause[0] == '\0') {
        return nullptr;
    }
    static char note[sizeof output.unheardBecause + 64];
    std::snprintf(note, sizeof note, "intro: the music went unheard: no audio output (%s)\n",
                  output.unheardBecause);
    return note;
}

} // namespace windows_pc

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
    if (output.unheardBecause[0] != '\0') {
        char line[sizeof output.unheardBecause + 64];
        std::snprintf(line, sizeof line, "intro: the music will go unheard: no audio output (%s)\n",
                      output.unheardBecause);
        windows_pc::consoleErrorLine(line);
    }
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
    output.unheardBecause[0] = '\0';
}

} // namespace voice
