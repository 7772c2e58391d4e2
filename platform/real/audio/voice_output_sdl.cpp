// The real PC's sound output: the emulated card on the machine's clock, and
// the host's audio device through SDL hearing it.
//
// The card keeps its time on the program's thread, on the card timeline
// that every PC shares (platform/machine/voice/card_timeline.h): the status word,
// and with it the sequencer, runs by the machine's clock alone, so a host
// without an audio device runs the show exactly as one with, its music
// unheard, and says so in one line at the end.
//
// The device hears the card through a HeardStream, in which every block
// starts at the machine time the program started it. The device asks for
// sound from its own thread; each piece it gets stands for a stretch of
// machine time a fixed latency behind the host's clock, so a block started
// at time t is heard from t plus that latency, and every join lasts exactly
// as long as it did for the machine. A device that asks before that stretch
// has come waits for it; one whose clock runs so slow that it falls far
// behind skips ahead.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>

#include "platform/desktop/audio/heard_stream.h"
#include "platform/desktop/audio/output_low_pass.h"
#include "platform/desktop/audio/piece_timing.h"
#include "platform/machine/machine.h"
#include "platform/machine/voice/card_timeline.h"
#include "platform/machine/voice/voice_output.h"
#include "platform/real/audio/audio_hold.h"
#include "platform/real/audio/paused_time.h"
#include "platform/real/audio/unheard_music.h"
#include "platform/real/terminal/console_terminal.h"

namespace {

constexpr int kWantedRateHz = 44100;
constexpr Uint16 kDeviceBufferFrames = 512;
using voice::kNanosecondsPerSecond;

struct Output {
    bool open = false;
    voice::CardTimeline card;

    SDL_AudioDeviceID device = 0;
    // The stream is shared with the device's thread.
    std::mutex streamLock;
    std::optional<desktop::HeardStream> heard;
    // The card's output stage, on the device's thread.
    desktop::OutputLowPass outputFilter;
    uint32_t deviceRateHz = 0;

    // Why the card played unheard, if it did.
    char unheardBecause[256] = {};
};

Output output;

// The host's clock as the machine's follows it: without the time spent
// paused, while the device was held.
uint64_t hostNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * kNanosecondsPerSecond +
           static_cast<uint64_t>(now.tv_nsec) - real_pc::pausedHostNanoseconds();
}

void sleepUntilHost(uint64_t host)
{
    host += real_pc::pausedHostNanoseconds();
    const timespec until{static_cast<time_t>(host / kNanosecondsPerSecond),
                         static_cast<long>(host % kNanosecondsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void SDLCALL deviceWantsSound(void*, Uint8* stream, int bytes)
{
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const auto count = static_cast<uint32_t>(bytes) / 2;
    std::unique_lock lock(output.streamLock);
    desktop::HeardStream& heard = *output.heard;
    const uint64_t start = heard.nextSampleNs();
    const desktop::PiecePlan plan =
        desktop::planPiece(heard.placed(), start, heard.nsAfter(count) - start, hostNanoseconds());
    if (plan.move) {
        heard.moveTo(plan.moveToNs);
    }
    if (plan.waitUntilHostNs != 0) {
        lock.unlock();
        sleepUntilHost(plan.waitUntilHostNs);
        lock.lock();
    }
    heard.render(samples, count);
    output.outputFilter.tune(output.deviceRateHz, heard.cardRateHz());
    output.outputFilter.run(samples, count);
}

// The host's sound libraries print their own complaints to standard error
// when no device answers, which is the terminal the dialogue stands in. The
// intro says in its own line at the end that the music went unheard, so
// while the device is looked for their words go nowhere.
class QuietStandardError {
  public:
    QuietStandardError() : saved_(dup(STDERR_FILENO))
    {
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nowhere >= 0) {
            dup2(nowhere, STDERR_FILENO);
        }
        if (nowhere >= 0) {
            close(nowhere);
        }
    }
    ~QuietStandardError()
    {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
};

void noteUnheard(const char* because)
{
    std::snprintf(output.unheardBecause, sizeof output.unheardBecause, "%s",
                  because != nullptr && because[0] != '\0' ? because : "no device answered");
}

// Said as the card opens, still in text mode: the show is about to start
// with its music unheard, and a viewer waiting for it should know now, not
// only at the end. The console's text goes out first, so the line comes
// below the dialogue.
void sayMusicWillGoUnheard()
{
    real_pc::terminalFlush();
    std::fprintf(stderr, "intro: the music will go unheard: no audio output (%s)\n",
                 output.unheardBecause);
    std::fflush(stderr);
}

void openDevice()
{
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        noteUnheard(SDL_GetError());
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kWantedRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = deviceWantsSound;
    SDL_AudioSpec obtained{};
    output.device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (output.device == 0) {
        noteUnheard(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The device opens paused: it asks for nothing before the stream is
    // there.
    output.heard.emplace(static_cast<uint32_t>(obtained.freq));
    output.deviceRateHz = static_cast<uint32_t>(obtained.freq);
    output.outputFilter = desktop::OutputLowPass{};
    output.unheardBecause[0] = '\0';
    SDL_PauseAudioDevice(output.device, 0);
}

void closeDevice()
{
    if (output.device == 0) {
        return;
    }
    SDL_CloseAudioDevice(output.device);
    output.device = 0;
    output.heard.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The card's change at the machine's present moment, for the device to
// hear a latency later.
template <typename Change> void tellDevice(Change change)
{
    if (output.device != 0) {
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

namespace real_pc {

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

} // namespace real_pc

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
        sayMusicWillGoUnheard();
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

namespace real_pc {

void audioHold(bool held)
{
    if (output.device != 0) {
        SDL_PauseAudioDevice(output.device, held ? 1 : 0);
    }
}

} // namespace real_pc
