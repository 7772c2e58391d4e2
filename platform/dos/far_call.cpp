// The far call into the loaded voice driver.
#include <cstdint>

#include "platform/pc.h"
#include "platform/voice_driver_mark.h"

namespace {

// At fixed addresses, so the call reaches them whatever the stack holds.
struct [[gnu::packed]] CallTarget {
    uint16_t offset;
    uint16_t segment;
};
CallTarget target;
uint16_t extraSegment;
bool imageLookedAt = false;

// Before the first call: a driver file that is empty, another's, the
// emulated PCs' stand-in, which holds no code, or ours cut short would take
// the program into bytes that are no code of ours, and hang the PC; the
// program stops instead, as for a driver that could not be loaded. DOS does
// not clear memory, so the bytes past a short file's end are whatever they
// were: only the file's own bytes are read.
void lookAtImage(FarPointer entry, uint16_t imageBytes)
{
    const auto byteAt = [&](size_t i) {
        return memByte(FarPointer{entry.segment, static_cast<uint16_t>(entry.offset + i)});
    };
    const voice_driver_mark::Reading reading =
        voice_driver_mark::readImage(byteAt, imageBytes, voice_driver_mark::kCodeMarkOffset);
    if (reading.verdict != voice_driver_mark::Verdict::whole) {
        consoleWriteLine(voice_driver_mark::kNotLoadedLine);
        stopProgram(voice_driver_mark::kNotLoadedExitCode);
    }
}

} // namespace

// A 16-bit far call (CALL FAR [target]) with AX, BX, CX, DX and ES:DI as
// given; the driver returns with RETF and keeps DS, SS, SP and BP. Everything
// else may come back changed, ES included, so ES is set back to DS.
void farCall(FarPointer entry, uint16_t imageBytes, FarCallRegisters& registers)
{
    if (!imageLookedAt) {
        imageLookedAt = true;
        lookAtImage(entry, imageBytes);
    }
    target = CallTarget{entry.offset, entry.segment};
    extraSegment = registers.esDi.segment;
    uint16_t ax = registers.ax;
    uint16_t bx = registers.bx;
    uint16_t cx = registers.cx;
    uint16_t dx = registers.dx;
    uint16_t di = registers.esDi.offset;
    asm volatile("pushl %%ebp\n\t"
                 "movw %[es], %%es\n\t"
                 "lcallw *%[target]\n\t"
                 "popl %%ebp\n\t"
                 "cld\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+D"(di)
                 : [es] "m"(extraSegment), [target] "m"(target)
                 : "esi", "memory", "cc");
    registers.ax = ax;
    registers.bx = bx;
    registers.cx = cx;
    registers.dx = dx;
}
