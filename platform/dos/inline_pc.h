// The accessors the intro calls for every pixel and colour, inline on the
// DOS PC: the build reads this file ahead of every source, so platform/pc.h's
// declarations of these functions name these definitions. Out of line, the
// scroller's two calls per byte cost a dozen times what the move now does.
//
// Memory outside the program's own 64 KB segment is reached through a
// segment register and a 16-bit offset, as real-mode code reaches it, so the
// program runs alike in real mode and under a memory manager that runs DOS
// in virtual 8086 mode.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace dos {

constexpr uint16_t kDisplaySegment = 0xA000;

// An offset of the program's segment as the operand of a segment-prefixed
// move: the compiler then addresses it as it would a byte of its own data,
// with displacements from a shared register in an unrolled loop. The operand
// is never dereferenced through DS.
[[gnu::always_inline]] inline uint8_t& atOffset(uint16_t offset)
{
    return *reinterpret_cast<uint8_t*>(uint32_t{offset});
}

// FS holds the display window's segment and nothing else: no other code of
// the DOS PC loads FS, and interrupt routines give it back as they found it.
// So the load is not volatile and has no memory operand, and the compiler
// makes it once where a function reaches the window many times, ahead of the
// first move that needs it (each move takes its result as an operand).
[[gnu::always_inline]] inline uint16_t displayWindowInFs()
{
    uint16_t segment;
    asm("movw %1, %0\n\t"
        "movw %0, %%fs"
        : "=r"(segment)
        : "i"(kDisplaySegment));
    return segment;
}

[[gnu::always_inline]] inline void outByte(uint16_t port, uint8_t value)
{
    asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;

} // namespace dos

[[gnu::always_inline]] inline uint8_t videoMemoryRead(uint16_t offset)
{
    uint8_t value;
    asm("movb %%fs:%1, %0"
        : "=q"(value)
        : "m"(dos::atOffset(offset)), "r"(dos::displayWindowInFs()));
    return value;
}

[[gnu::always_inline]] inline void videoMemoryWrite(uint16_t offset, uint8_t value)
{
    asm volatile("movb %1, %%fs:%0"
                 : "=m"(dos::atOffset(offset))
                 : "q"(value), "r"(dos::displayWindowInFs()));
}

// DOS's blocks through GS, loaded by every move: the segment differs from
// one call to the next. The memory clobber keeps the moves in order with the
// program's own stores, which may reach the same bytes by another segment.
[[gnu::always_inline]] inline uint8_t memByteRead(FarPointer address)
{
    uint8_t value;
    asm volatile("movw %1, %%gs\n\t"
                 "movb %%gs:%2, %0"
                 : "=q"(value)
                 : "r"(address.segment), "m"(dos::atOffset(address.offset))
                 : "memory");
    return value;
}

[[gnu::always_inline]] inline void memByteWrite(FarPointer address, uint8_t value)
{
    asm volatile("movw %1, %%gs\n\t"
                 "movb %2, %%gs:%0"
                 : "=m"(dos::atOffset(address.offset))
                 : "r"(address.segment), "q"(value)
                 : "memory");
}

[[gnu::always_inline]] inline void dacSetWriteIndex(uint8_t entry)
{
    dos::outByte(dos::kDacWriteIndexPort, entry);
}

[[gnu::always_inline]] inline void dacWrite(uint8_t component)
{
    dos::outByte(dos::kDacDataPort, component);
}
