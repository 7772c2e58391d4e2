// The real PC's side of the machine hooks: the host's monotonic clock (its
// late wake-ups absorbed, see machine_clock.h), the window for the display,
// the terminal and the window for the keyboard and the console, and the end
// of the process.
//
// Everything here except realMachineStart runs on the program's thread.
#include "platform/real/real_machine.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <poll.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "platform/desktop/audio/card_output.h"
#include "platform/desktop/machine_clock.h"
#include "platform/machine/machine.h"
#include "platform/machine/presenting_rate.h"
#include "platform/machine/wiring.h"
#include "platform/pictures/text_screen_picture.h"
#include "platform/real/audio/audio_hold.h"
#include "platform/real/audio/paused_time.h"
#include "platform/real/display/window.h"
#include "platform/real/keys/terminal_keyboard.h"
#include "platform/real/keys/window_key_queue.h"
#include "platform/real/pacing_log.h"
#include "platform/real/retrace_sleep.h"
#include "platform/real/terminal/console_mirror.h"
#include "platform/real/terminal/console_terminal.h"

namespace {

// A 640 KB PC with DOS and its drivers loaded leaves about this much to the
// program.
constexpr uint32_t kFreeConventionalBytes = 560 * 1024;

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;

// The exit code when the display goes away under the show (sysexits.h's
// EX_UNAVAILABLE, apart from the program's own codes).
constexpr int kDisplayLost = 69;

// Without a terminal to type into, the window shows the text screen as well
// and is the keyboard for the dialogue.
bool textScreenInWindow = false;
uint64_t framesShown = 0;
desktop::MachineClock machineClock;
// The exit code once the program's stop has begun, or -1.
std::atomic<int> stoppingWith{-1};
// The host's time spent in pauses, which the machine never sees: its clock
// goes on from where it stood.
std::atomic<uint64_t> pausedNanoseconds{0};

uint64_t monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * kNanosecondsPerSecond +
           static_cast<uint64_t>(now.tv_nsec);
}

uint64_t hostNanoseconds()
{
    return monotonicNanoseconds() - pausedNanoseconds.load(std::memory_order_relaxed);
}

void publishTextScreen()
{
    real_pc::ShownFrame& frame = real_pc::windowFrames().back();
    // Drawn when the screen changes, not as the card blinks: the cursor and
    // blinking characters stay shown.
    frame.width = pictures::kTextPictureWidth;
    frame.height = pictures::kTextPictureHeight;
    pictures::drawTextScreen(machine::textScreen, {}, frame.pixels);
    std::memcpy(frame.colours, machine::colourTable, sizeof frame.colours);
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

// Until a key comes from the window or the terminal, or the given time
// in milliseconds has passed (-1: no limit).
void waitForKeySources(int timeoutMilliseconds)
{
    pollfd sources[3];
    nfds_t count = 0;
    if (real_pc::terminalWakeDescriptor() >= 0) {
        sources[count++] = pollfd{real_pc::terminalWakeDescriptor(), POLLIN, 0};
    }
    if (real_pc::windowKeysDescriptor() >= 0) {
        sources[count++] = pollfd{real_pc::windowKeysDescriptor(), POLLIN, 0};
    }
    if (real_pc::terminalKeysDescriptor() >= 0) {
        sources[count++] = pollfd{real_pc::terminalKeysDescriptor(), POLLIN, 0};
    }
    poll(sources, count, timeoutMilliseconds);
}

// The terminal's keys into the BIOS buffer, and the window's among them to
// the window.
void pollTerminalKeys(uint64_t now)
{
    const real_pc::TerminalWindowKeys keys = real_pc::terminalKeysPoll(now);
    for (int i = 0; i < keys.fullScreenToggles; ++i) {
        real_pc::windowToggleFullScreen();
    }
    for (int i = 0; i < keys.screenshots; ++i) {
        real_pc::windowScreenshot();
    }
}

// Milliseconds until a lone ESC from the terminal counts as the Esc key,
// by the clock the terminal's keys were read by; -1 when none waits.
int escapeWaitMilliseconds(uint64_t now)
{
    const uint64_t deadline = real_pc::terminalKeysDeadline();
    if (deadline == 0) {
        return -1;
    }
    return deadline <= now ? 0 : static_cast<int>((deadline - now + 999'999) / 1'000'000);
}

// The PC holds still: no refresh, no music, the program where it was. The
// clock stands, so afterwards every frame comes as if nothing happened,
// and nothing is made up. Keys here are read by the host's own clock, for
// the machine's does not move.
void waitOutPause()
{
    real_pc::audioHold(true);
    uint64_t since = monotonicNanoseconds();
    while (machine::keyboardPaused()) {
        waitForKeySources(escapeWaitMilliseconds(monotonicNanoseconds()));
        const uint64_t now = monotonicNanoseconds();
        pausedNanoseconds.fetch_add(now - since, std::memory_order_relaxed);
        since = now;
        real_pc::windowKeysDeliver();
        pollTerminalKeys(now);
    }
    real_pc::audioHold(false);
}

// What went to standard output in graphics mode: a stop's line (a runtime
// error, the ^C), which the graphics screen may show only in black.
char graphicsModeLine[80];
int graphicsModeLineLength = 0;

// A line of the PC's own below the program's last, from the start of the
// row after the cursor, wrapped at the screen's edge; the screen scrolls up
// as the console's would.
void putTextScreenLine(const char* line)
{
    machine::TextScreen& screen = machine::textScreen;
    int row = screen.cursorColumn == 0 ? screen.cursorRow : screen.cursorRow + 1;
    int column = 0;
    for (const char* c = line; *c != '\0' && *c != '\n'; ++c) {
        if (column == 80) {
            column = 0;
            ++row;
        }
        if (row == 25) {
            std::memmove(screen.character[0], screen.character[1], sizeof screen.character[0] * 24);
            std::memmove(screen.attribute[0], screen.attribute[1], sizeof screen.attribute[0] * 24);
            std::memset(screen.character[24], ' ', sizeof screen.character[24]);
            std::memset(screen.attribute[24], 0x07, sizeof screen.attribute[24]);
            row = 24;
        }
        screen.character[row][column] = static_cast<uint8_t>(*c);
        screen.attribute[row][column] = 0x07;
        ++column;
    }
    screen.cursorRow = row + 1 < 25 ? row + 1 : 24;
    screen.cursorColumn = row + 1 < 25 ? 0 : column;
}

// Without a terminal the window is the whole PC: once the program has
// ended, its last screen (the farewell, or a stop with its line) stays
// there until a key or the close button. A stop in graphics mode with a
// line shows it as the terminal would: in text mode, where DOS takes over.
// The PC's notes come below, as on the terminal: on a file that failed the
// program, and on music that went unheard.
void holdLastScreen(const char* fileNote, const char* unheardNote)
{
    bool textShown = machine::isTextMode(machine::videoMode);
    if (!textShown && graphicsModeLineLength > 0) {
        machine::dacLoadDefaultColours();
        machine::textScreenBlank();
        for (int column = 0; column < graphicsModeLineLength; ++column) {
            machine::textScreen.character[0][column] =
                static_cast<uint8_t>(graphicsModeLine[column]);
        }
        machine::textScreen.cursorColumn = 0;
        machine::textScreen.cursorRow = 1;
        textShown = true;
    }
    if (textShown) {
        for (const char* note : {fileNote, unheardNote}) {
            if (note != nullptr) {
                putTextScreenLine(note);
            }
        }
        publishTextScreen();
    } else {
        publishGraphicsScreen();
    }
    real_pc::windowShow(true);
    while (!real_pc::windowKeysTakeAny()) {
        pollfd window{real_pc::windowKeysDescriptor(), POLLIN, 0};
        if (window.fd < 0 || poll(&window, 1, -1) < 0) {
            return;
        }
    }
}

real_pc::WakeChoice wakeChoice;

void runProgram()
{
    // Named, so that the benchmarks can tell its time and wake-ups apart.
    pthread_setname_np(pthread_self(), "program");
    real_pc::wakeChoiceApply(wakeChoice, real_pc::WakeThread::program);
    introMain();
    // A program that simply ends leaves DOS with code 0.
    machine::stop(0);
}

void writeToStandardError(const char* line)
{
    size_t left = std::strlen(line);
    while (left > 0) {
        const ssize_t written = write(STDERR_FILENO, line, left);
        if (written <= 0) {
            return;
        }
        line += written;
        left -= static_cast<size_t>(written);
    }
}

// The PC's stops all end the process with _exit, so exit() is a library
// giving up: Xlib does when its connection to the X server breaks (the
// server ended, the window was killed, a forwarded display dropped).
void onLibraryExit()
{
    const int code = stoppingWith.load();
    if (code >= 0) {
        // The display went while the program's own stop closed the window.
        _exit(code);
    }
    real_pc::terminalRestore();
    writeToStandardError("intro: the connection to the display was lost\n");
    _exit(kDisplayLost);
}

// Once, when the show first sets a graphics mode: the rate it runs at and
// what that gives, in the terminal, where it stays readable when the
// window has no title to show it in (full screen, no window manager).
void sayTheRate()
{
    static bool said = false;
    if (said) {
        return;
    }
    said = true;
    char line[160] = "intro: ";
    const size_t prefix = std::strlen(line);
    presenting_rate::describeShow(line + prefix, sizeof line - prefix - 1);
    std::strcat(line, "\n");
    real_pc::terminalFlush();
    writeToStandardError(line);
}

void redrawTerminalIfAsked()
{
    if (real_pc::terminalTakeRedrawRequest() && machine::isTextMode(machine::videoMode)) {
        real_pc::mirrorRedrawTextScreen();
    }
}

// The terminal is the only keyboard, and it has hung up or ended.
bool keyboardGone()
{
    return !textScreenInWindow && real_pc::terminalHasKeyboard() &&
           real_pc::terminalKeysDescriptor() < 0;
}

} // namespace

namespace real_pc {

uint64_t pausedHostNanoseconds()
{
    return pausedNanoseconds.load(std::memory_order_relaxed);
}

void realMachineStart(const desktop::PcOptions& options)
{
    std::atexit(onLibraryExit);
    terminalOpen();
    windowKeysOpen();
    pacingLogOpen();
    wakeChoice = wakeChoiceOf(std::getenv("INTRO_WAKE"));
    // This thread goes on to be the window's.
    wakeChoiceApply(wakeChoice, WakeThread::window);
    machine::powerOn(kFreeConventionalBytes);
    for (size_t i = 0; i < options.keys.count; ++i) {
        machine::biosKeyPush(options.keys.key[i].character, options.keys.key[i].scanCode);
    }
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
    real_pc::sleepUntilHostNanoseconds(wakeChoice,
                                       machineClock.hostTimeOf(time) +
                                           pausedNanoseconds.load(std::memory_order_relaxed));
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
        sayTheRate();
    }
    real_pc::terminalFlush();
}

// The picture of the refresh that has just ended, with the colours it was
// seen through: what the program uploads in this retrace shows from the
// next one.
void displayRetraceBegins()
{
    // The host's time, lateness and pauses and all: the log measures the
    // real pacing.
    real_pc::pacingLogRetrace(monotonicNanoseconds());
    // The show asks for a key once a refresh.
    real_pc::terminalKeyWanted();
    if (!isTextMode(machine::videoMode)) {
        publishGraphicsScreen();
    }
}

void keyboardPoll()
{
    redrawTerminalIfAsked();
    real_pc::windowKeysDeliver();
    pollTerminalKeys(nowNanoseconds());
    if (machine::keyboardPaused()) {
        waitOutPause();
    }
    serviceInterrupts();
}

void keyboardWait()
{
    redrawTerminalIfAsked();
    real_pc::terminalFlush();
    if (textScreenInWindow && isTextMode(machine::videoMode)) {
        publishTextScreen();
    }
    // Nobody is left to answer: a terminal that hung up (its SIGHUP
    // ignored) or ended ends the run as Ctrl-Break does, instead of a wait
    // for ever.
    if (keyboardGone() && isTextMode(machine::videoMode)) {
        machine::biosNoteCtrlBreak();
        return;
    }
    real_pc::terminalKeyWanted();
    waitForKeySources(escapeWaitMilliseconds(nowNanoseconds()));
    serviceInterrupts();
}

void consoleCharacterWritten(uint8_t character, uint8_t attribute)
{
    redrawTerminalIfAsked();
    if (!isTextMode(videoMode) && character >= 0x20 &&
        graphicsModeLineLength < static_cast<int>(sizeof graphicsModeLine)) {
        graphicsModeLine[graphicsModeLineLength++] = static_cast<char>(character);
    }
    real_pc::mirrorConsoleCharacter(character, attribute);
}

void stop(uint8_t exitCode)
{
    stoppingWith.store(exitCode);
    real_pc::pacingLogFlush();
    real_pc::terminalRestore();
    // After the program's own lines, what the PC knows of a file that
    // failed it, or of a card that did not answer.
    const char* note = nullptr;
    if (exitCode != 0) {
        note = fileTroubleNote() != nullptr ? fileTroubleNote() : cardTroubleNote();
    }
    if (note != nullptr) {
        writeToStandardError(note);
    }
    const char* unheard = desktop::unheardMusicNote();
    if (unheard != nullptr) {
        writeToStandardError(unheard);
    }
    if (textScreenInWindow) {
        holdLastScreen(note, unheard);
    }
    real_pc::windowCloseAndExit(exitCode);
}

} // namespace machine
