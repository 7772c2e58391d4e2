// The program's two ways to stop, and its standard output.
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "platform/pc.h"
#include "platform/runtime_error_line.h"

namespace {

// The file's first byte lies at offset 100h of the program's segment.
constexpr uint32_t kImageStart = 0x100;

} // namespace

namespace dos {

// Display output: INT 21h, AH = 02h, DL = character.
void writeStandardOutput(char character)
{
    asm volatile("int $0x21"
                 :
                 : "a"(uint16_t{0x0200}),
                   "d"(static_cast<uint16_t>(static_cast<uint8_t>(character)))
                 : "memory", "cc");
}

} // namespace dos

// Terminate with return code: INT 21h, AH = 4Ch, AL = exit code. The break
// vectors go back first; DOS closes the files and frees the memory.
void stopProgram(uint8_t exitCode)
{
    dos::releaseCtrlBreak();
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | exitCode)) : "memory");
    __builtin_unreachable();
}

// Not inlined, so that the return address is that of the failing call; one
// byte back from it lies inside the call. The location is its offset in the
// .COM file, as segment 0000 and the offset.
__attribute__((noinline)) void runtimeError(uint8_t errorNumber)
{
    const auto returnAddress = reinterpret_cast<uint32_t>(__builtin_return_address(0));
    const uint32_t location = returnAddress - 1 - kImageStart;

    const RuntimeErrorLine line = runtimeErrorLine(errorNumber, location);

    // DOS writes at the ROM's cursor, so it is put where the console stands.
    dos::consoleShowCursor();
    for (const char* c = line.text; *c != '\0'; ++c) {
        dos::writeStandardOutput(*c);
    }
    stopProgram(errorNumber);
}
