// The terminal as the PC's console: found at start-up, put into raw mode,
// written through one buffer, and given back as it was on every way out.
#include "platform/real/terminal/console_terminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <termios.h>
#include <unistd.h>

namespace {

int inputDescriptor = -1;
int outputDescriptor = STDOUT_FILENO;
bool keyboardIsTerminal = false;
bool outputIsTerminal = false;

// What the restore needs, set before any handler is installed and read in
// signal handlers: plain data and sig_atomic_t flags only.
int rawDescriptor = -1;
termios savedModes{};
volatile sig_atomic_t rawModeOn = 0;
volatile sig_atomic_t coloursChanged = 0;

// Ways out that do not pass through the program's stop: a request from
// outside, or a crash. Each first puts the terminal right.
constexpr int kSignalsThatEndTheProgram[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGSEGV,
                                             SIGBUS, SIGFPE, SIGILL,  SIGABRT};
struct sigaction previousActions[NSIG];

std::mutex outputLock;
char outputBuffer[4096];
size_t outputCount = 0;

void writeAll(int descriptor, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t written = write(descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // a terminal that has gone takes nothing more
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

void flushLocked()
{
    writeAll(outputDescriptor, outputBuffer, outputCount);
    outputCount = 0;
}

// Async-signal-safe: write and tcsetattr only.
void restoreModes(int when)
{
    if (coloursChanged != 0) {
        constexpr char kDefaultColours[] = "\x1b[0m";
        writeAll(outputDescriptor, kDefaultColours, sizeof kDefaultColours - 1);
        coloursChanged = 0;
    }
    if (rawModeOn != 0) {
        tcsetattr(rawDescriptor, when, &savedModes);
        rawModeOn = 0;
    }
}

// Restores, then lets the signal do what it would have done without us
// (end the process, with a core for a crash), so the exit status is the
// conventional 128 + signal. Whatever was installed before us, such as a
// sanitizer's report, gets its turn.
void onEndingSignal(int signal)
{
    restoreModes(TCSANOW);
    sigaction(signal, &previousActions[signal], nullptr);
    // Blocked while this handler runs, so it arrives as the handler returns;
    // a fault would come back by itself anyway.
    raise(signal);
}

void installSignalHandlers()
{
    for (int signal : kSignalsThatEndTheProgram) {
        struct sigaction action {};
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        sigaction(signal, nullptr, &previousActions[signal]);
        // A signal the program was started to ignore stays ignored.
        if (previousActions[signal].sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
}

// Keys one at a time as they are typed, unechoed; Ctrl-C, Ctrl-Z and
// Ctrl-\ are keys, not signals; Enter stays CR. Output is left as it is.
termios rawModesOf(const termios& modes)
{
    termios raw = modes;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON | PARMRK);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

} // namespace

namespace real_pc {

void terminalOpen()
{
    const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal >= 0) {
        inputDescriptor = terminal;
        outputDescriptor = terminal;
        keyboardIsTerminal = isatty(terminal) != 0;
        outputIsTerminal = keyboardIsTerminal;
    } else {
        // No controlling terminal: keys from standard input as long as it
        // gives any, the console's text to standard output.
        inputDescriptor = fcntl(STDIN_FILENO, F_GETFD) != -1 ? STDIN_FILENO : -1;
        keyboardIsTerminal = inputDescriptor >= 0 && isatty(inputDescriptor) != 0;
        outputDescriptor = STDOUT_FILENO;
        outputIsTerminal = isatty(STDOUT_FILENO) != 0;
    }

    installSignalHandlers();
    if (keyboardIsTerminal && tcgetattr(inputDescriptor, &savedModes) == 0) {
        rawDescriptor = inputDescriptor;
        rawModeOn = 1;
        const termios raw = rawModesOf(savedModes);
        // TCSANOW keeps what was typed ahead: the PC's buffer would hold it.
        tcsetattr(rawDescriptor, TCSANOW, &raw);
    }
}

bool terminalHasKeyboard()
{
    return keyboardIsTerminal;
}

bool terminalShowsColours()
{
    return outputIsTerminal;
}

int terminalInputDescriptor()
{
    return inputDescriptor;
}

void terminalNoteColours(bool otherThanDefault)
{
    coloursChanged = otherThanDefault ? 1 : 0;
}

void terminalWrite(const char* bytes, size_t count)
{
    const std::lock_guard<std::mutex> lock(outputLock);
    if (outputCount + count > sizeof outputBuffer) {
        flushLocked();
    }
    if (count > sizeof outputBuffer) {
        writeAll(outputDescriptor, bytes, count);
        return;
    }
    std::memcpy(outputBuffer + outputCount, bytes, count);
    outputCount += count;
}

void terminalFlush()
{
    const std::lock_guard<std::mutex> lock(outputLock);
    flushLocked();
}

void terminalRestore()
{
    const std::lock_guard<std::mutex> lock(outputLock);
    flushLocked();
    // Whatever was typed after the program's last read is dropped with the
    // modes: nothing typed during the show is left for the prompt.
    restoreModes(TCSAFLUSH);
}

} // namespace real_pc
