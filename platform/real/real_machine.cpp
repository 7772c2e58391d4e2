// The real PC's side of the machine hooks: the host's monotonic clock (its
// late wake-ups absorbed, see machine_clock.h), the window for the display,
// the terminal and the window for the keyboard and the console, and the end
// of the process.
//
// Everything here except realMachineStart runs on the program's thread.
#include "platform/real/real_machine.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <thread>

#include "platform/machine.h"
#include "platform/real/audio/unheard_music.h"
#include "platform/real/display/text_screen_picture.h"
#include "platform/real/display/window.h"
#include "platform/real/keys/terminal_keyboard.h"
#include "platform/real/keys/window_key_queue.h"
#include "platform/real/machine_clock.h"
#include "platform/real/pacing_log.h"
#include "platform/real/terminal/console_mirror.h"
#include "platform/real/terminal/console_terminal.h"

namespace {

// A 640 KB PC with DOS and its drivers loaded leaves about this much to the
// program.
constexpr uint32_t kFreeConventionalBytes = 560 * 1024;

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;

// Without a terminal to type into, the window shows the text screen as well
// and is the keyboard for the dialogue.
bool textScreenInWindow = false;
uint64_t framesShown = 0;
real_pc::MachineClock machineClock;

uint64_t hostNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * kNanosecondsPerSecond +
           static_cast<uint64_t>(now.tv_nsec);
}

void publishTextScreen()
{
    real_pc::ShownFrame& frame = real_pc::windowFrames().back();
    real_pc::drawTextScreen(frame);
    frame.number = ++framesShown;
    real_pc::windowFrames().publish();
    real_pc::windowFramePublished();
}

void publishGraphicsScreen()
{
    real_pc::ShownFrame& frame = real_pc::windowFrames().back();
    frame.width = 320;
    frame.height = 200;
    std::memcpy(frame.pixels, machine::videoWindow, 320 * 200);
    std::memcpy(frame.colours, machine::colourTable, sizeof frame.colours);
    frame.number = ++framesShown;
    real_pc::windowFrames().publish();
    real_pc::windowFramePublished();
}

void runProgram()
{
    introMain();
    // A program that simply ends leaves DOS with code 0.
    machine::stop(0);
}

} // namespace

namespace real_pc {

void realMachineStart()
{
    terminalOpen();
    windowKeysOpen();
    pacingLogOpen();
    machine::powerOn(kFreeConventionalBytes);
    textScreenInWindow = !terminalHasKeyboard();
    if (textScreenInWindow) {
        windowShow(true);
    }
    std::thread(runProgram).detach();
}

} // namespace real_pc

namespace machine {

uint64_t nowNanoseconds()
{
    return machineClock.read(hostNanoseconds());
}

void sleepUntilNanoseconds(uint64_t time)
{
    if (time <= nowNanoseconds()) {
        return;
    }
    const uint64_t host = machineClock.hostTimeOf(time);
    const timespec until{static_cast<time_t>(host / kNanosecondsPerSecond),
                         static_cast<long>(host % kNanosecondsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    machineClock.wokeUp(time, hostNanoseconds());
}

void displayModeChanged(uint8_t mode)
{
    if (isTextMode(mode)) {
        real_pc::mirrorTextModeSet();
        if (textScreenInWindow) {
            publishTextScreen();
        } else {
            real_pc::windowShow(false);
        }
    } else {
        real_pc::windowShow(true);
    }
    real_pc::terminalFlush();
}

// The picture of the refresh that has just ended, with the colours it was
// seen through: what the program uploads in this retrace shows from the
// next one.
void displayRetraceBegins()
{
    // The host's time, lateness and all: the log measures the real pacing.
    real_pc::pacingLogRetrace(hostNanoseconds());
    if (!isTextMode(machine::videoMode)) {
        publishGraphicsScreen();
    }
}

void keyboardPoll()
{
    real_pc::windowKeysDeliver();
    real_pc::terminalKeysPoll(nowNanoseconds());
    serviceInterrupts();
}

void keyboardWait()
{
    real_pc::terminalFlush();
    if (textScreenInWindow && isTextMode(machine::videoMode)) {
        publishTextScreen();
    }
    pollfd sources[2];
    nfds_t count = 0;
    if (real_pc::windowKeysDescriptor() >= 0) {
        sources[count++] = pollfd{real_pc::windowKeysDescriptor(), POLLIN, 0};
    }
    if (real_pc::terminalKeysDescriptor() >= 0) {
        sources[count++] = pollfd{real_pc::terminalKeysDescriptor(), POLLIN, 0};
    }
    int timeoutMilliseconds = -1;
    if (const uint64_t deadline = real_pc::terminalKeysDeadline(); deadline != 0) {
        const uint64_t now = nowNanoseconds();
        timeoutMilliseconds =
            deadline <= now ? 0 : static_cast<int>((deadline - now + 999'999) / 1'000'000);
    }
    poll(sources, count, timeoutMilliseconds);
    serviceInterrupts();
}

void consoleCharacterWritten(uint8_t character, uint8_t attribute)
{
    real_pc::mirrorConsoleCharacter(character, attribute);
}

void stop(uint8_t exitCode)
{
    real_pc::pacingLogFlush();
    real_pc::terminalRestore();
    real_pc::reportUnheardMusic();
    real_pc::windowCloseAndExit(exitCode);
}

} // namespace machine
