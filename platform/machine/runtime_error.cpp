// The program's two ways to stop: plainly, and with a runtime-error line.
#include <cstdint>

#include "platform/machine/host/host_system.h"
#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"
#include "platform/runtime_error_line.h"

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
    const uint32_t location = machine::hostCodeLocation(returnAddress - 1);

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
