// The .COM's start: DOS loads the file at offset 100h of a segment that CS,
// DS, ES and SS all hold, with SP at its top. Before any C++ runs, the .bss
// (which the file leaves out) is zeroed and the stack pointer's high word
// cleared, since the 32-bit code addresses the stack through ESP. The
// program keeps 64 KB and gives the rest back to DOS, which hands it out
// again for the driver, the picture and the music. Everything outside the
// segment is reached through segment registers, so the program starts alike
// in real mode and under a memory manager that runs DOS in virtual 8086 mode.
//
// There are no constructors to run: every global of the intro is constant-
// initialised, and the linker script refuses a program that has any.
#include <cstdint>

#include "platform/dos/dos_pc.h"

asm(R"(
    .section .text.start, "ax"
    .globl _start
_start:
    cld
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    movzwl %sp, %esp
    movb $0x4A, %ah
    movw $0x1000, %bx
    int $0x21
    calll startProgram
)");

namespace dos {

uint16_t programSegment()
{
    uint16_t segment = 0;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

} // namespace dos

extern "C" [[noreturn]] void startProgram()
{
    dos::runProgram();
    stopProgram(0);
}
