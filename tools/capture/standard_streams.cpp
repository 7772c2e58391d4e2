/*
 * Guards the three standard descriptors at the start and checks standard output at the end. Closed
 * descriptors are filled with the reading end of a pipe that has no writer.
 */
#include "tools/capture/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

void holdClosedStandardStreams()
{
    bool closed[3] = {};
    bool anyClosed = false;
    for (int stream = 0; stream < 3; ++stream) {
        closed[stream] = fcntl(stream, F_GETFD) == -1 && errno == EBADF;
        anyClosed = anyClosed || closed[stream];
    }
    int ends[2];
    // The pipe may itself land on the closed numbers, so its reading end is first copied to 3 or
    // above and both ends are closed before the numbers are filled.
    if (!anyClosed || pipe(ends) != 0) {
        return;
    }
    // The reading end alone: reads find the end, writes fail.
    const int readOnly = fcntl(ends[0], F_DUPFD_CLOEXEC, 3);
    close(ends[0]);
    close(ends[1]);
    if (readOnly < 0) {
        return;
    }
    for (int stream = 0; stream < 3; ++stream) {
        if (closed[stream]) {
            dup2(readOnly, stream);
        }
    }
    close(readOnly);
}

bool standardOutputWritten(std::string& why)
{
    // ferror() can report an earlier failure without setting errno; a zero left here is then told
    // as EIO.
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return true;
    }
    why = std::string("cannot write standard output: ") + std::strerror(errno != 0 ? errno : EIO);
    return false;
}
