// The terminal as the PC's console: found at start-up, put into raw mode,
// written through one buffer, and given back as it was on every way out.
#include "platform/real/terminal/console_terminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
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
termios rawModes{};
// Raw while the program runs, but given back while the job is stopped.
volatile sig_atomic_t rawModeWanted = 0;
volatile sig_atomic_t rawModeOn = 0;
volatile sig_atomic_t coloursChanged = 0;
// Set when the job goes on after a stop: the shell has written over the
// screen meanwhile.
volatile sig_atomic_t redrawWanted = 0;
// The program's thread waits on the read end; a handler on any thread
// wakes it through the write end.
int wakeRead = -1;
int wakeWrite = -1;

// Ways out that do not pass through the program's stop: a request from
// outside, or a crash; every signal whose default action ends the process.
// Each first puts the terminal right. The real-time signals join them at
// start-up.
constexpr int kSignalsThatEndTheProgram[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
struct sigaction previousActions[NSIG];
bool stopSignalHandled = false;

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

// Only the terminal's foreground job may set its modes: from the
// background the attempt would stop the process (SIGTTOU), and the modes
// are the foreground job's business anyway. A terminal that is not the
// process's controlling one has no jobs, and is always ours to set.
bool inForeground()
{
    const pid_t foreground = tcgetpgrp(rawDescriptor);
    return foreground == -1 || foreground == getpgrp();
}

// Async-signal-safe: write, tcgetpgrp and tcsetattr only.
void restoreModes(int when)
{
    if (coloursChanged != 0) {
        constexpr char kDefaultColours[] = "\x1b[0m";
        writeAll(outputDescriptor, kDefaultColours, sizeof kDefaultColours - 1);
        coloursChanged = 0;
    }
    if (rawModeOn != 0 && inForeground()) {
        tcsetattr(rawDescriptor, when, &savedModes);
        rawModeOn = 0;
    }
}

void onStopSignal(int);

void catchStopSignal()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
}

// Raw again if the job is in the foreground, and a redraw asked of the
// program's thread. In the background the modes wait for the SIGCONT that
// fg sends.
void resumeRawMode()
{
    if (rawModeWanted != 0 && inForeground()) {
        tcsetattr(rawDescriptor, TCSANOW, &rawModes);
        rawModeOn = 1;
        redrawWanted = 1;
        if (wakeWrite >= 0) {
            [[maybe_unused]] const ssize_t written = write(wakeWrite, "c", 1);
        }
    }
}

// Ctrl-Z, or a stop request from outside: the terminal is the shell's while
// the job is stopped. The stop is the signal's default action, taken here;
// where the kernel does not stop the job (its process group has no shell
// to continue it), the program simply goes on.
void onStopSignal(int)
{
    const int savedError = errno;
    restoreModes(TCSANOW);
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, nullptr);
    sigset_t stopSignal;
    sigemptyset(&stopSignal);
    sigaddset(&stopSignal, SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &stopSignal, nullptr);
    raise(SIGTSTP);
    // Going on. The mask of before the handler comes back as it returns.
    catchStopSignal();
    resumeRawMode();
    errno = savedError;
}

// The job goes on after a stop that no handler saw (SIGSTOP); after one of
// ours the stop handler does the same as it goes on.
void onContinue(int)
{
    const int savedError = errno;
    resumeRawMode();
    errno = savedError;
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

void catchEndingSignal(int signal)
{
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, nullptr, &previousActions[signal]);
    // A signal the program was started to ignore stays ignored.
    if (previousActions[signal].sa_handler == SIG_IGN) {
        return;
    }
    sigaction(signal, &action, nullptr);
}

void installSignalHandlers()
{
    for (int signal : kSignalsThatEndTheProgram) {
        catchEndingSignal(signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        catchEndingSignal(signal);
    }
    // Without job control (a launcher that ignores SIGTSTP) Ctrl-Z stays a
    // key like any other.
    struct sigaction stopAction {};
    sigaction(SIGTSTP, nullptr, &stopAction);
    stopSignalHandled = stopAction.sa_handler != SIG_IGN;
    if (stopSignalHandled) {
        catchStopSignal();
    }
    struct sigaction continueAction {};
    continueAction.sa_handler = onContinue;
    sigemptyset(&continueAction.sa_mask);
    sigaction(SIGCONT, &continueAction, nullptr);
}

// Keys one at a time as they are typed, unechoed; Ctrl-C and Ctrl-\ are
// keys, not signals; Enter stays CR. Ctrl-Z stops the job as in any
// full-screen terminal program. Output is left as it is.
termios rawModesOf(const termios& modes)
{
    termios raw = modes;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON | PARMRK);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cc[VINTR] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    if (!stopSignalHandled) {
        raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    }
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

    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = wake[0];
        wakeWrite = wake[1];
    }
    installSignalHandlers();
    if (keyboardIsTerminal && tcgetattr(inputDescriptor, &savedModes) == 0) {
        rawDescriptor = inputDescriptor;
        rawModes = rawModesOf(savedModes);
        rawModeWanted = 1;
        rawModeOn = 1;
        // TCSANOW keeps what was typed ahead: the PC's buffer would hold it.
        tcsetattr(rawDescriptor, TCSANOW, &rawModes);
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
    rawModeWanted = 0;
    // Whatever was typed after the program's last read is dropped with the
    // modes: nothing typed during the show is left for the prompt.
    restoreModes(TCSAFLUSH);
}

int terminalWakeDescriptor()
{
    return wakeRead;
}

bool terminalTakeRedrawRequest()
{
    if (redrawWanted == 0) {
        return false;
    }
    redrawWanted = 0;
    char drained[16];
    while (wakeRead >= 0 && read(wakeRead, drained, sizeof drained) > 0) {
    }
    return true;
}

} // namespace real_pc
