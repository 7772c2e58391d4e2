// The Windows PC's side of the machine hooks: the performance counter as
// the clock (its late wake-ups absorbed, see desktop/machine_clock.h), the
// window for the display, the console and the window for the keyboard and
// the text, and the end of the process.
//
// Everything here except machineStart runs on the program's thread.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/desktop/audio/card_output.h"
#include "platform/desktop/machine_clock.h"
#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"
#include "platform/windows/windows_pc.h"

namespace {

// A 640 KB PC with DOS and its drivers loaded leaves about this much to the
// program.
constexpr uint32_t kFreeConventionalBytes = 560 * 1024;

desktop::MachineClock machineClock;
// The host's time spent in pauses, which the machine never sees.
std::atomic<uint64_t> pausedNanoseconds{0};

uint64_t machineHostNanoseconds()
{
    return windows_pc::hostNanoseconds() - pausedNanoseconds.load(std::memory_order_relaxed);
}

// Until a key comes from the window or the console, or the given time in
// milliseconds has passed.
void waitForKeySources(DWORD timeoutMilliseconds)
{
    HANDLE sources[2];
    DWORD count = 0;
    sources[count++] = windows_pc::keysEvent();
    if (windows_pc::consoleInputHandle() != nullptr) {
        sources[count++] = windows_pc::consoleInputHandle();
    }
    WaitForMultipleObjects(count, sources, FALSE, timeoutMilliseconds);
}

void pollKeys()
{
    windows_pc::consolePoll();
    windows_pc::keysDeliver();
}

// The PC holds still: no refresh, no music, the program where it was. The
// clock stands, so afterwards every frame comes as if nothing happened.
void waitOutPause()
{
    windows_pc::audioHold(true);
    uint64_t since = windows_pc::hostNanoseconds();
    while (machine::keyboardPaused()) {
        waitForKeySources(INFINITE);
        const uint64_t now = windows_pc::hostNanoseconds();
        pausedNanoseconds.fetch_add(now - since, std::memory_order_relaxed);
        since = now;
        pollKeys();
    }
    windows_pc::audioHold(false);
}

void publishGraphicsScreen()
{
    windows_pc::windowPublishFrame(machine::videoWindow, machine::colourTable);
}

void runProgram()
{
    introMain();
    // A program that simply ends leaves DOS with code 0.
    machine::stop(0);
}

} // namespace

namespace windows_pc {

uint64_t pausedHostNanoseconds()
{
    return pausedNanoseconds.load(std::memory_order_relaxed);
}

void machineStart(const desktop::PcOptions& options)
{
    consoleOpen();
    keysOpen();
    pacingOpen();
    machine::powerOn(kFreeConventionalBytes);
    for (size_t i = 0; i < options.keys.count; ++i) {
        machine::biosKeyPush(options.keys.key[i].character, options.keys.key[i].scanCode);
    }
    std::thread(runProgram).detach();
}

} // namespace windows_pc

namespace machine {

uint64_t nowNanoseconds()
{
    return machineClock.read(machineHostNanoseconds());
}

void sleepUntilNanoseconds(uint64_t time)
{
    if (time <= nowNanoseconds()) {
        return;
    }
    windows_pc::sleepUntilHostNanoseconds(machineClock.hostTimeOf(time) +
                                          pausedNanoseconds.load(std::memory_order_relaxed));
    machineClock.wokeUp(time, machineHostNanoseconds());
}

void displayModeChanged(uint8_t mode)
{
    if (isTextMode(mode)) {
        windows_pc::consoleTextModeSet();
    }
    windows_pc::windowShow(!isTextMode(mode));
    windows_pc::consoleFlush();
}

// The picture of the refresh that has just ended, with the colours it was
// seen through.
void displayRetraceBegins()
{
    windows_pc::pacingLogRetrace(windows_pc::hostNanoseconds());
    if (!isTextMode(machine::videoMode)) {
        publishGraphicsScreen();
    }
}

void keyboardPoll()
{
    pollKeys();
    if (machine::keyboardPaused()) {
        waitOutPause();
    }
    serviceInterrupts();
}

void keyboardWait()
{
    windows_pc::consoleFlush();
    // Nobody is left to answer in text mode, where the window is hidden:
    // without a console to type in, the wait ends as Ctrl-Break does,
    // instead of lasting for ever.
    if (!windows_pc::consoleHasKeyboard() && isTextMode(machine::videoMode)) {
        machine::biosNoteCtrlBreak();
        return;
    }
    waitForKeySources(INFINITE);
    serviceInterrupts();
}

void consoleCharacterWritten(uint8_t character, uint8_t attribute)
{
    windows_pc::consoleCharacter(character, attribute);
}

void stop(uint8_t exitCode)
{
    windows_pc::pacingLogFlush();
    windows_pc::consoleRestore();
    // After the program's own lines, what the PC knows of a file that
    // failed it, or of a card that did not answer.
    const char* note = nullptr;
    if (exitCode != 0) {
        note = fileTroubleNote() != nullptr ? fileTroubleNote() : cardTroubleNote();
    }
    if (note != nullptr) {
        windows_pc::consoleErrorLine(note);
    }
    const char* unheard = desktop::unheardMusicNote();
    if (unheard != nullptr) {
        windows_pc::consoleErrorLine(unheard);
    }
    windows_pc::windowCloseAndExit(exitCode);
}

} // namespace machine
