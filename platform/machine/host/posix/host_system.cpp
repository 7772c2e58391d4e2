// The emulated PC's host calls on a POSIX system.
#include "platform/machine/host/host_system.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

int hostOpenForReading(const char* name)
{
    // O_NONBLOCK lets a FIFO that has no writer open at once; O_NOCTTY keeps a terminal by that
    // name from becoming the process's controlling one.
    return open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

bool hostLinkTarget(const char* name, char* target, size_t size)
{
    struct stat status {};
    if (lstat(name, &status) != 0 || !S_ISLNK(status.st_mode)) {
        return false;
    }
    // readlink adds no terminator, so one byte is kept back for it: size must be at least 1.
    const ssize_t length = readlink(name, target, size - 1);
    target[length < 0 ? 0 : length] = '\0';
    return true;
}

uint32_t hostCodeLocation(const void* address)
{
    Dl_info info{};
    uintptr_t base = 0;
    if (dladdr(address, &info) != 0 && info.dli_fbase != nullptr) {
        base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    }
    // With no base found, this is the low 32 bits of the absolute address.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - base);
}

} // namespace machine
