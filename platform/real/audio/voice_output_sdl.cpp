// The real PC's sound output: the host's audio device through SDL.
//
// The device asks for sound from its own thread. There the block is decoded
// a piece at a time and fed through an SDL_AudioStream, which takes it from
// the block's rate to the device's. The stream holds back its last few
// hundred input frames until more arrive, so where a stretch at one rate ends
// (the block's end, or a change of rate) it gets a tail of silence and is
// flushed, and only the output that belongs to the block is played: the rest
// of the tail is dropped with the stream. The stream also loses a fraction
// of an output frame at every put, so the sound goes in large pieces.
//
// A status word change is made at the start of the device's next request
// after the one that carried the last sample before it: by then the device
// has consumed that sample.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/voice/voice_output.h"
#include "platform/voice/voice_playback.h"

namespace {

constexpr int kWantedRateHz = 44100;
constexpr Uint16 kDeviceBufferFrames = 512;
// More than the stream ever holds back.
constexpr uint32_t kTailFrames = 1024;
constexpr uint32_t kFramesPerPut = 8192;
constexpr int kMostWaitingMarkers = 16;

struct WaitingMarker {
    uint64_t atOutputFrame;
    uint16_t value;
};

struct Output {
    SDL_AudioDeviceID device = 0;
    uint32_t deviceRateHz = 0;
    bool speakerOn = false;
    voice::Playback playback;
    bool endTaken = false;

    // The stretch at one rate that the stream is converting.
    SDL_AudioStream* stream = nullptr;
    uint32_t streamRateHz = 0;
    uint64_t framesIn = 0;
    uint64_t framesOut = 0;
    int16_t staged[kFramesPerPut] = {};
    uint32_t stagedCount = 0;
    bool flushed = false;
    uint64_t framesOutOfStretch = 0;
    bool blockEndsWithStretch = false;
    WaitingMarker markers[kMostWaitingMarkers] = {};
    int markerCount = 0;

    // Status word changes for the device's next request.
    uint16_t markersHeard[kMostWaitingMarkers] = {};
    int markersHeardCount = 0;
    bool blockHeard = false;
};

Output output;
const int16_t kSilence[kTailFrames] = {};

uint64_t outputFramesFor(uint64_t inputFrames)
{
    return inputFrames * output.deviceRateHz / output.streamRateHz;
}

void closeStream()
{
    if (output.stream != nullptr) {
        SDL_FreeAudioStream(output.stream);
    }
    output.stream = nullptr;
    output.streamRateHz = 0;
    output.framesIn = 0;
    output.framesOut = 0;
    output.stagedCount = 0;
    output.flushed = false;
    output.markerCount = 0;
}

void forgetBlock()
{
    closeStream();
    output.playback.abandon();
    output.endTaken = false;
    output.blockEndsWithStretch = false;
    output.markersHeardCount = 0;
    output.blockHeard = false;
}

void putStaged()
{
    if (output.stagedCount > 0) {
        SDL_AudioStreamPut(output.stream, output.staged, static_cast<int>(output.stagedCount * 2));
        output.framesIn += output.stagedCount;
        output.stagedCount = 0;
    }
}

void flushStretch()
{
    putStaged();
    SDL_AudioStreamPut(output.stream, kSilence, sizeof kSilence);
    SDL_AudioStreamFlush(output.stream);
    output.flushed = true;
    output.framesOutOfStretch = outputFramesFor(output.framesIn);
}

void noteMarkerHeard(uint16_t value)
{
    if (output.markersHeardCount < kMostWaitingMarkers) {
        output.markersHeard[output.markersHeardCount++] = value;
    }
}

// Markers whose place in the stream's output has now been handed over.
void passMarkersUpTo(uint64_t framesOut)
{
    int kept = 0;
    for (int i = 0; i < output.markerCount; ++i) {
        if (output.markers[i].atOutputFrame <= framesOut) {
            noteMarkerHeard(output.markers[i].value);
        } else {
            output.markers[kept++] = output.markers[i];
        }
    }
    output.markerCount = kept;
}

void applyHeardChanges()
{
    for (int i = 0; i < output.markersHeardCount; ++i) {
        output.playback.writeStatus(output.markersHeard[i]);
    }
    output.markersHeardCount = 0;
    if (output.blockHeard) {
        output.blockHeard = false;
        output.playback.finish();
        output.endTaken = false;
    }
}

// Takes the next piece of the block into the stream. False when there is
// nothing more to take.
bool feedStream()
{
    if (!output.playback.playing() || output.endTaken) {
        return false;
    }
    const voice::PlaybackPiece piece = output.playback.peek();
    switch (piece.kind) {
    case voice::PlaybackPiece::Kind::sound:
        if (output.stream != nullptr && output.streamRateHz != piece.rateHz) {
            flushStretch();
            return true;
        }
        if (output.stream == nullptr) {
            output.stream =
                SDL_NewAudioStream(AUDIO_S16SYS, 1, static_cast<int>(piece.rateHz), AUDIO_S16SYS, 1,
                                   static_cast<int>(output.deviceRateHz));
            if (output.stream == nullptr) {
                // A rate the converter cannot take is not heard.
                output.playback.takeSamples(piece.count);
                return true;
            }
            output.streamRateHz = piece.rateHz;
        }
        {
            const uint32_t room = kFramesPerPut - output.stagedCount;
            const uint32_t count = piece.count < room ? piece.count : room;
            std::memcpy(output.staged + output.stagedCount, piece.samples, count * sizeof(int16_t));
            output.stagedCount += count;
            output.playback.takeSamples(count);
            if (output.stagedCount == kFramesPerPut) {
                putStaged();
            }
        }
        return true;
    case voice::PlaybackPiece::Kind::marker: {
        const uint16_t value = output.playback.takeMarker();
        if (output.stream == nullptr) {
            noteMarkerHeard(value);
        } else if (output.markerCount < kMostWaitingMarkers) {
            output.markers[output.markerCount++] =
                WaitingMarker{outputFramesFor(output.framesIn + output.stagedCount), value};
        }
        return true;
    }
    case voice::PlaybackPiece::Kind::end:
        output.endTaken = true;
        if (output.stream == nullptr) {
            output.blockHeard = true;
        } else {
            flushStretch();
            output.blockEndsWithStretch = true;
        }
        return true;
    }
    return false;
}

void fill(int16_t* samples, uint32_t frames)
{
    applyHeardChanges();
    uint32_t done = 0;
    while (done < frames) {
        if (output.stream != nullptr) {
            uint64_t wanted = frames - done;
            if (output.flushed) {
                const uint64_t left = output.framesOutOfStretch > output.framesOut
                                          ? output.framesOutOfStretch - output.framesOut
                                          : 0;
                wanted = wanted < left ? wanted : left;
            }
            const int got = wanted == 0 ? 0
                                        : SDL_AudioStreamGet(output.stream, samples + done,
                                                             static_cast<int>(wanted * 2)) /
                                              2;
            if (got > 0) {
                output.framesOut += static_cast<uint64_t>(got);
                done += static_cast<uint32_t>(got);
                passMarkersUpTo(output.framesOut);
                continue;
            }
            if (output.flushed) {
                passMarkersUpTo(UINT64_MAX);
                closeStream();
                if (output.blockEndsWithStretch) {
                    output.blockEndsWithStretch = false;
                    output.blockHeard = true;
                }
                continue;
            }
        }
        if (!feedStream()) {
            break;
        }
    }
    std::memset(samples + done, 0, (frames - done) * sizeof samples[0]);
    if (!output.speakerOn) {
        std::memset(samples, 0, frames * sizeof samples[0]);
    }
}

void SDLCALL deviceWantsSound(void*, Uint8* stream, int bytes)
{
    fill(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(bytes) / 2);
}

class DeviceLock {
  public:
    DeviceLock()
    {
        if (output.device != 0) {
            SDL_LockAudioDevice(output.device);
        }
    }
    ~DeviceLock()
    {
        if (output.device != 0) {
            SDL_UnlockAudioDevice(output.device);
        }
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

// The host's sound libraries print their own complaints to standard error
// when no device answers, which is the terminal the dialogue stands in. The
// intro says in its own line that the card is not ready, so while the device
// is looked for their words go nowhere.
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

namespace voice {

EmulatedCard outputCard()
{
    return EmulatedCard{0x220, 7};
}

bool outputOpen()
{
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    output.deviceRateHz = static_cast<uint32_t>(obtained.freq);
    SDL_PauseAudioDevice(output.device, 0);
    return true;
}

void outputClose()
{
    if (output.device == 0) {
        return;
    }
    SDL_CloseAudioDevice(output.device);
    output.device = 0;
    forgetBlock();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void outputSpeaker(bool on)
{
    DeviceLock lock;
    output.speakerOn = on;
}

void outputPlay(std::span<const uint8_t> bytes, uint16_t* statusWord)
{
    DeviceLock lock;
    forgetBlock();
    output.playback.begin(bytes, statusWord);
}

// The device's own thread keeps the time here.
void outputService() {}

void outputPowerOn()
{
    outputClose();
    output.speakerOn = false;
}

} // namespace voice
