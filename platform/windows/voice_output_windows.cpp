// The Windows PC's audio device: a waveOut device hearing the emulated card
// of the desktop PCs (platform/desktop/audio/card_output.h). A feeder
// thread keeps pieces of 512 samples queued on it, 11.6 ms each as the real
// PC's device asks for, a few ahead, so that the device never runs dry
// while the feeder waits for its next piece's stretch to be known.
#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/desktop/audio/card_output.h"
#include "platform/windows/windows_pc.h"

namespace {

constexpr DWORD kDeviceRateHz = 44100;
constexpr int kPieceFrames = 512;
constexpr int kPieces = 8;

HWAVEOUT device = nullptr;
HANDLE pieceDone = nullptr;
WAVEHDR pieces[kPieces] = {};
int16_t samples[kPieces][kPieceFrames] = {};
std::thread feeder;
std::atomic<bool> stopping{false};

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
        waveOutWrite(device, &pieces[i], sizeof pieces[i]);
    }
    while (!stopping.load() && (pieces[kPieces - kSilentPieces].dwFlags & WHDR_DONE) == 0) {
        WaitForSingleObject(pieceDone, 50);
    }
    while (!stopping.load()) {
        for (WAVEHDR& piece : pieces) {
            if ((piece.dwFlags & WHDR_INQUEUE) != 0 || stopping.load()) {
                continue;
            }
            desktop::heardStreamRender(reinterpret_cast<int16_t*>(piece.lpData), kPieceFrames);
            waveOutWrite(device, &piece, sizeof piece);
        }
        WaitForSingleObject(pieceDone, 50);
    }
}

} // namespace

namespace desktop {

uint64_t audioHostNanoseconds()
{
    return windows_pc::hostNanoseconds() - windows_pc::pausedHostNanoseconds();
}

void audioSleepUntilHost(uint64_t host)
{
    windows_pc::sleepUntilHostNanoseconds(host + windows_pc::pausedHostNanoseconds());
}

void audioSay(const char* line)
{
    windows_pc::consoleErrorLine(line);
}

bool audioDeviceOpen(char* because, size_t size)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kDeviceRateHz;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kDeviceRateHz * 2;
    pieceDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format,
                                        reinterpret_cast<DWORD_PTR>(pieceDone), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
        device = nullptr;
        CloseHandle(pieceDone);
        pieceDone = nullptr;
        char reason[MAXERRORLENGTH] = {};
        waveOutGetErrorTextA(result, reason, sizeof reason);
        std::snprintf(because, size, "waveOut error %u%s%s", static_cast<unsigned>(result),
                      reason[0] != '\0' ? ": " : "", reason);
        return false;
    }
    desktop::heardStreamStart(kDeviceRateHz);
    for (int i = 0; i < kPieces; ++i) {
        pieces[i] = WAVEHDR{};
        pieces[i].lpData = reinterpret_cast<LPSTR>(samples[i]);
        pieces[i].dwBufferLength = sizeof samples[i];
        waveOutPrepareHeader(device, &pieces[i], sizeof pieces[i]);
    }
    stopping.store(false);
    feeder = std::thread(feed);
    return true;
}

void audioDeviceClose()
{
    if (device == nullptr) {
        return;
    }
    stopping.store(true);
    SetEvent(pieceDone);
    feeder.join();
    waveOutReset(device);
    for (WAVEHDR& piece : pieces) {
        waveOutUnprepareHeader(device, &piece, sizeof piece);
    }
    waveOutClose(device);
    device = nullptr;
    CloseHandle(pieceDone);
    pieceDone = nullptr;
}

} // namespace desktop

namespace windows_pc {

void audioHold(bool held)
{
    if (device != nullptr) {
        if (held) {
            waveOutPause(device);
        } else {
            waveOutRestart(device);
        }
    }
}

} // namespace windows_pc
