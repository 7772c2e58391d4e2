// The program's two ways to stop, and its standard output.
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "platform/pc.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// The file's first byte lies at offset 100h of the program's segment.
constexpr uint32_t kImageStart = 0x100;

char* putHexWord(char* out, uint16_t word)
{
    for (int shift = 12; shift >= 0; shift -= 4) {
        *out++ = kHexDigits[(word >> shift) & 0xF];
    }
    return out;
}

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

    char line[] = "Runtime error 000 at 0000:0000.\r\n";
    line[14] = static_cast<char>('0' + errorNumber / 100);
    line[15] = static_cast<char>('0' + errorNumber / 10 % 10);
    line[16] = static_cast<char>('0' + errorNumber % 10);
    char* out = putHexWord(line + 21, static_cast<uint16_t>(location >> 16));
    putHexWord(out + 1, static_cast<uint16_t>(location & 0xFFFF));

    // DOS writes at the ROM's cursor, so it is put where the console stands.
    dos::consoleShowCursor();
    for (const char* c = line; *c != '\0'; ++c) {
        dos::writeStandardOutput(*c);
    }
    stopProgram(errorNumber);
}
