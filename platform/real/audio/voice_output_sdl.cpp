// The real PC's audio device: SDL's, hearing the emulated card of the
// desktop PCs (platform/desktop/audio/card_output.h) from its own thread.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "platform/desktop/audio/card_output.h"
#include "platform/machine/voice/card_timeline.h"
#include "platform/real/audio/audio_hold.h"
#include "platform/real/audio/paused_time.h"
#include "platform/real/terminal/console_terminal.h"

namespace {

constexpr int kWantedRateHz = 44100;
constexpr Uint16 kDeviceBufferFrames = 512;
using voice::kNanosecondsPerSecond;

SDL_AudioDeviceID device = 0;

void SDLCALL deviceWantsSound(void*, Uint8* stream, int bytes)
{
    desktop::heardStreamRender(reinterpret_cast<int16_t*>(stream),
                               static_cast<uint32_t>(bytes) / 2);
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

} // namespace

namespace desktop {

// The host's clock as the machine's follows it: without the time spent
// paused, while the device was held.
uint64_t audioHostNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * kNanosecondsPerSecond +
           static_cast<uint64_t>(now.tv_nsec) - real_pc::pausedHostNanoseconds();
}

void audioSleepUntilHost(uint64_t host)
{
    host += real_pc::pausedHostNanoseconds();
    const timespec until{static_cast<time_t>(host / kNanosecondsPerSecond),
                         static_cast<long>(host % kNanosecondsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// The console's text goes out first, so the line comes below the dialogue.
void audioSay(const char* line)
{
    real_pc::terminalFlush();
    std::fputs(line, stderr);
    std::fflush(stderr);
}

bool audioDeviceOpen(char* because, size_t size)
{
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::snprintf(because, size, "%s", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kWantedRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = deviceWantsSound;
    SDL_AudioSpec obtained{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        std::snprintf(because, size, "%s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device opens paused: it asks for nothing before the stream is
    // there.
    heardStreamStart(static_cast<uint32_t>(obtained.freq));
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void audioDeviceClose()
{
    if (device == 0) {
        return;
    }
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace desktop

namespace real_pc {

void audioHold(bool held)
{
    if (device != 0) {
        SDL_PauseAudioDevice(device, held ? 1 : 0);
    }
}

} // namespace real_pc
