// The host's clock (the performance counter) and the program's sleeps: a
// high-resolution waitable timer where Windows has one, otherwise a plain
// one with the system's timer period at one millisecond, and a short spin
// for what is left, so that a refresh's 64 us pulse is not slept through.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/windows/windows_pc.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;
// A plain timer may wake this much early or late; the rest is spun.
constexpr uint64_t kSpinNanoseconds = 200'000;

uint64_t counterHz = 1;
thread_local HANDLE timer = nullptr;
// Found once in pacingOpen, before the program's and the audio thread
// start, and only read after.
bool highResolution = false;

FILE* pacingLog = nullptr;

HANDLE threadTimer()
{
    if (timer == nullptr) {
        timer = CreateWaitableTimerExW(nullptr, nullptr,
                                       highResolution ? CREATE_WAITABLE_TIMER_HIGH_RESOLUTION : 0,
                                       TIMER_ALL_ACCESS);
    }
    return timer;
}

} // namespace

namespace windows_pc {

void pacingOpen()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    counterHz = static_cast<uint64_t>(frequency.QuadPart);
    HANDLE probe = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    highResolution = probe != nullptr;
    if (probe != nullptr) {
        CloseHandle(probe);
    } else {
        timeBeginPeriod(1);
    }
    const char* path = std::getenv("INTRO_PACING_LOG");
    if (path != nullptr && *path != '\0') {
        pacingLog = std::fopen(path, "wb");
        if (pacingLog != nullptr) {
            // Lines gathered in memory and written about once a second.
            std::setvbuf(pacingLog, nullptr, _IOFBF, 1 << 12);
        }
    }
}

uint64_t hostNanoseconds()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const uint64_t ticks = static_cast<uint64_t>(now.QuadPart);
    return ticks / counterHz * kNanosecondsPerSecond +
           ticks % counterHz * kNanosecondsPerSecond / counterHz;
}

void sleepUntilHostNanoseconds(uint64_t host)
{
    uint64_t now = hostNanoseconds();
    if (host > now + kSpinNanoseconds) {
        const uint64_t sleep = host - now - (highResolution ? 0 : kSpinNanoseconds);
        LARGE_INTEGER due{};
        // Relative, in 100 ns units.
        due.QuadPart = -static_cast<LONGLONG>(sleep / 100);
        HANDLE wait = threadTimer();
        if (wait != nullptr && SetWaitableTimer(wait, &due, 0, nullptr, nullptr, FALSE) != 0) {
            WaitForSingleObject(wait, INFINITE);
        } else {
            Sleep(static_cast<DWORD>(sleep / 1'000'000));
        }
    }
    while (hostNanoseconds() < host) {
        YieldProcessor();
    }
}

void pacingLogRetrace(uint64_t host)
{
    if (pacingLog != nullptr) {
        std::fprintf(pacingLog, "%llu\n", static_cast<unsigned long long>(host));
    }
}

void pacingLogFlush()
{
    if (pacingLog != nullptr) {
        std::fflush(pacingLog);
    }
}

} // namespace windows_pc
