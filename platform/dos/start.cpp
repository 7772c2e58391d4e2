// The .COM's start: DOS loads the file at offset 100h of a segment that CS,
// DS, ES and SS all hold, with SP at its top. Before any C++ runs, the .bss
// (which the file leaves out) is zeroed and the stack pointer's high word
// cleared, since the 32-bit code addresses the stack through ESP. The
// program keeps 64 KB and gives the rest back to DOS, which hands it out
// again for the driver, the picture and the music.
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

uint32_t segmentBase = 0;

namespace {

// The flat descriptor: base 0, limit 4 GB in pages, writable data, 16-bit,
// so the stack keeps using SP as the ROM's code expects.
alignas(8) constexpr uint64_t kDescriptors[2] = {0, 0x008F92000000FFFFull};

struct [[gnu::packed]] DescriptorTableRegister {
    uint16_t limit;
    uint32_t base;
};
DescriptorTableRegister descriptorTable;

// Machine status word bit 0: set when a memory manager runs DOS in virtual
// 8086 mode, where the switch below is not ours to make.
bool inVirtual8086Mode()
{
    uint16_t status = 0;
    asm volatile("smsw %0" : "=r"(status));
    return (status & 1) != 0;
}

// The 386's flat real mode: a moment in protected mode loads DS, ES, FS, GS
// and SS with the flat descriptor, and back in real mode the segments keep
// their 4 GB limit while their bases return to the program's segment.
void openSegmentLimits()
{
    descriptorTable = DescriptorTableRegister{
        sizeof kDescriptors - 1, segmentBase + reinterpret_cast<uint32_t>(kDescriptors)};
    asm volatile("cli\n\t"
                 "lgdtl %[table]\n\t"
                 "movl %%cr0, %%eax\n\t"
                 "orb $1, %%al\n\t"
                 "movl %%eax, %%cr0\n\t"
                 "jmp 1f\n"
                 "1:\n\t"
                 "movw $8, %%bx\n\t"
                 "movw %%bx, %%ds\n\t"
                 "movw %%bx, %%es\n\t"
                 "movw %%bx, %%fs\n\t"
                 "movw %%bx, %%gs\n\t"
                 "movw %%bx, %%ss\n\t"
                 "andb $0xFE, %%al\n\t"
                 "movl %%eax, %%cr0\n\t"
                 "jmp 2f\n"
                 "2:\n\t"
                 "movw %%cs, %%bx\n\t"
                 "movw %%bx, %%ds\n\t"
                 "movw %%bx, %%es\n\t"
                 "movw %%bx, %%fs\n\t"
                 "movw %%bx, %%gs\n\t"
                 "movw %%bx, %%ss\n\t"
                 "sti"
                 :
                 : [table] "m"(descriptorTable)
                 : "eax", "ebx", "memory", "cc");
}

[[noreturn]] void refuseVirtual8086Mode()
{
    for (const char* c =
             "The intro needs the PC in real mode: start it without a memory manager.\r\n";
         *c != '\0'; ++c) {
        writeStandardOutput(*c);
    }
    stopProgram(255);
}

} // namespace

uint16_t programSegment()
{
    uint16_t segment = 0;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

} // namespace dos

extern "C" [[noreturn]] void startProgram()
{
    dos::segmentBase = uint32_t{dos::programSegment()} * 16u;
    if (dos::inVirtual8086Mode()) {
        dos::refuseVirtual8086Mode();
    }
    dos::openSegmentLimits();
    dos::runProgram();
    stopProgram(0);
}
