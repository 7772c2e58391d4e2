// The retrace log: lines gathered in memory and written about once a
// second, so that logging costs the frame loop no system call per frame.
#include "platform/real/pacing_log.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr size_t kLongestLine = 21; // 20 digits and a line end
constexpr size_t kLinesPerWrite = 70;

int logDescriptor = -1;
char buffer[kLongestLine * kLinesPerWrite];
size_t buffered = 0;

} // namespace

namespace real_pc {

void pacingLogOpen()
{
    const char* path = std::getenv("INTRO_PACING_LOG");
    if (path != nullptr && *path != '\0') {
        // Never waits: a FIFO that nobody reads fails to open (and there is
        // no log), and a reader that falls behind loses lines rather than
        // holding up the frame loop.
        logDescriptor =
            open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    }
}

void pacingLogRetrace(uint64_t nanoseconds)
{
    if (logDescriptor < 0) {
        return;
    }
    char digits[20];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + nanoseconds % 10);
        nanoseconds /= 10;
    } while (nanoseconds != 0);
    while (count > 0) {
        buffer[buffered++] = digits[--count];
    }
    buffer[buffered++] = '\n';
    if (buffered > sizeof buffer - kLongestLine) {
        pacingLogFlush();
    }
}

void pacingLogFlush()
{
    if (logDescriptor >= 0 && buffered > 0) {
        // A FIFO whose reader has gone answers with SIGPIPE, which would end
        // the show; held back on this thread, it is taken here instead, and
        // the log ends.
        sigset_t pipeSignal;
        sigset_t previous;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
        if (write(logDescriptor, buffer, buffered) < 0 && errno == EPIPE) {
            const timespec noWait{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &noWait);
            close(logDescriptor);
            logDescriptor = -1;
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    buffered = 0;
}

} // namespace real_pc
