// The emulated PC's host calls on Windows.
#include "platform/machine/host/host_system.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace machine {

// Binary, so that no byte of a data file is read as a line end; a pipe by
// that name is opened at once and reads as empty, so nothing waits.
int hostOpenForReading(const char* name)
{
    return _open(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

// Links seldom stand between the intro and its data files on Windows; a
// missing file is told as missing.
bool hostLinkTarget(const char*, char*, size_t)
{
    return false;
}

// The address relative to the program's image, as the linker laid it out;
// addr2line takes it plus the image base the program was linked at.
uint32_t hostCodeLocation(const void* address)
{
    HMODULE module = nullptr;
    uintptr_t base = 0;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(address), &module) != 0) {
        base = reinterpret_cast<uintptr_t>(module);
    }
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - base);
}

} // namespace machine
