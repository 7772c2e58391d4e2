// The single-step trap (INT 1) runs after every instruction while the trap
// flag is set; its routine adds one to the count of the instruction's
// 4-byte group, in a 64 KB block of its own. An interrupt clears the flag
// for its routine, so only the program's own code is counted.
#include "platform/dos/capture/instruction_profile.h"

#include <cstdint>

#include "platform/dos/capture/capture_files.h"
#include "platform/pc.h"

extern "C" {
// The trap routine reads this through CS, because DS may hold another segment when the trap
// strikes.
uint16_t countsSegment = 0;
}

// After the first push, 2(%bp) is the interrupted IP, that of the next instruction to run, and
// 4(%bp) its CS. Code in another segment, such as a far-called driver, is counted in group 0. IP
// 0x0123 is masked to 0x0120, the offset of its 32-bit count. IRET restores the saved flags, trap
// flag included, so stepping goes on.
asm(R"(
    .text
    .globl countInstruction
countInstruction:
    pushw %bp
    movw %sp, %bp
    pushw %bx
    pushw %ax
    pushw %ds
    movw 2(%bp), %bx
    movw %cs, %ax
    cmpw 4(%bp), %ax
    je 1f
    xorw %bx, %bx
1:
    andw $0xFFFC, %bx
    movw %cs:countsSegment, %ax
    movw %ax, %ds
    addw $1, (%bx)
    adcw $0, 2(%bx)
    popw %ds
    popw %ax
    popw %bx
    popw %bp
    iretw
)");

extern "C" void countInstruction();

namespace {

// The most a 16-bit size can ask for; rounded up to paragraphs it is 4,096, the full 65,536 bytes.
constexpr uint16_t kBlockBytes = 0xFFFF;
constexpr uint16_t kHalf = 0x8000;

FarPointer counts;
uint32_t savedVector = 0;

// The trap's vector at 0000:0004, through GS (FS is the display window's).
uint32_t swapTrapVector(uint32_t vector)
{
    uint32_t old = 0;
    // Vector 1 lies at 1 * 4. The old value is written before the new one is read, so the two must
    // not share a register.
    asm volatile("xorw %%ax, %%ax\n\t"
                 "movw %%ax, %%gs\n\t"
                 "cli\n\t"
                 "movl %%gs:4, %0\n\t"
                 "movl %1, %%gs:4\n\t"
                 "sti"
                 : "=&r"(old)
                 : "r"(vector)
                 : "eax", "memory");
    return old;
}

void setTrapFlag(bool on)
{
    if (on) {
        asm volatile("pushfw\n\t"
                     "popw %%ax\n\t"
                     "orw $0x0100, %%ax\n\t"
                     "pushw %%ax\n\t"
                     "popfw"
                     :
                     :
                     : "eax", "memory", "cc");
    } else {
        asm volatile("pushfw\n\t"
                     "popw %%ax\n\t"
                     "andw $0xFEFF, %%ax\n\t"
                     "pushw %%ax\n\t"
                     "popfw"
                     :
                     :
                     : "eax", "memory", "cc");
    }
}

void clearCounts()
{
    // CX cannot hold 65,536, so one more STOSB clears the last byte.
    asm volatile("pushw %%es\n\t"
                 "movw %w0, %%es\n\t"
                 "xorw %%di, %%di\n\t"
                 "xorb %%al, %%al\n\t"
                 "movw $0xFFFF, %%cx\n\t"
                 "cld\n\t"
                 "rep stosb\n\t"
                 "stosb\n\t"
                 "popw %%es"
                 :
                 : "r"(counts.segment)
                 : "eax", "ecx", "edi", "memory", "cc");
}

void start()
{
    // The routine uses IP itself as the offset into the block, so the block must begin at offset
    // 0.
    if (!memAllocate(kBlockBytes, &counts) || counts.offset != 0) {
        capture_files::say("PROFILE: no 64 KB block for the counts\r\n");
        stopProgram(1);
    }
    // Segment and zeroed counts come before the trap flag: with countsSegment still 0, the routine
    // would add into the interrupt vector table.
    countsSegment = counts.segment;
    clearCounts();
    const uint16_t ours = static_cast<uint16_t>(reinterpret_cast<uint32_t>(&countInstruction));
    uint16_t segment = 0;
    asm("movw %%cs, %0" : "=r"(segment));
    savedVector = swapTrapVector(uint32_t{segment} << 16 | ours);
    setTrapFlag(true);
}

void finish()
{
    // Stepping stops before the old vector returns, so no trap reaches the old handler and the
    // file writing goes uncounted.
    setTrapFlag(false);
    swapTrapVector(savedVector);
    const uint16_t handle = capture_files::createFile("PROFILE.BIN");
    capture_files::writeFile(handle, counts, kHalf);
    // The second half starts 0x8000 / 16 = 0x800 paragraphs further on.
    capture_files::writeFile(
        handle, FarPointer{static_cast<uint16_t>(counts.segment + kHalf / 16), 0}, kHalf);
    capture_files::closeFile(handle);
}

} // namespace

namespace instruction_profile {

// Counting runs from the end of kFirstPass to the end of kLastPass, so kFirstPass itself is not
// counted.
void passEnded(uint32_t pass)
{
    if (pass == kFirstPass) {
        start();
    }
    if (pass == kLastPass) {
        finish();
    }
}

} // namespace instruction_profile
