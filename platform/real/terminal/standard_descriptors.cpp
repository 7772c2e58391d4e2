#include "platform/real/terminal/standard_descriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace real_pc {

namespace {

bool outputWasClosed = false;

} // namespace

void standardDescriptorsMakeSafe()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        outputWasClosed = outputWasClosed || descriptor == STDOUT_FILENO;
        // The lowest free number is this one, the lower ones being open.
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != descriptor) {
            close(opened);
        }
    }
}

bool standardOutputWasClosed()
{
    return outputWasClosed;
}

} // namespace real_pc
