// The program's two ways to stop: plainly, and with a runtime-error line.
#include <cstdint>
#include <dlfcn.h>

#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"
#include "platform/runtime_error_line.h"

namespace {

// The code address relative to the start of the executable (or library)
// that holds it, so that addr2line finds it in that file.
uint32_t codeLocation(const void* address)
{
    Dl_info info{};
    uintptr_t base = 0;
    if (dladdr(address, &info) != 0 && info.dli_fbase != nullptr) {
        base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    }
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - base);
}

} // namespace

void stopProgram(uint8_t exitCode)
{
    machine::stop(exitCode);
}

// Not inlined, so that the return address is that of the failing call. One
// byte back from it lies inside the call instruction, which addr2line names
// by the call's own line rather than the next one.
__attribute__((noinline)) void runtimeError(uint8_t errorNumber)
{
    const auto* returnAddress = static_cast<const char*>(__builtin_return_address(0));
    const uint32_t location = codeLocation(returnAddress - 1);

    const RuntimeErrorLine line = runtimeErrorLine(errorNumber, location);

    // One character at a time, as the runtime library writes it. It goes to
    // standard output, so the terminal shows it even in graphics mode, where
    // it also lands on the graphics screen.
    machine::consoleToStandardOutput = true;
    for (const char* c = line.text; *c != '\0'; ++c) {
        const char one[2] = {*c, '\0'};
        consoleWrite(one);
    }
    stopProgram(errorNumber);
}
