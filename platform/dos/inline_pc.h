// The accessors the intro calls for every pixel and colour, inline on the
// DOS PC: the build reads this file ahead of every source, so platform/pc.h's
// declarations of these functions name these definitions. Out of line, the
// scroller's two calls per byte cost a dozen times what the move now does.
#pragma once

#include <cstdint>

namespace dos {

// The display window as a pointer: its linear address less the program
// segment's base. CS never changes, so the compiler may work this out once a
// function and keep it out of the loops; byte stores, which may alias any
// global, do not make it read anything again.
[[gnu::always_inline]] inline uint8_t* displayWindow()
{
    uint32_t window;
    asm("movw %%cs, %w0\n\t"
        "movzwl %w0, %0\n\t"
        "shll $4, %0\n\t"
        "negl %0\n\t"
        "addl $0xA0000, %0"
        : "=r"(window));
    return reinterpret_cast<uint8_t*>(window);
}

[[gnu::always_inline]] inline void outByte(uint16_t port, uint8_t value)
{
    asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;

} // namespace dos

[[gnu::always_inline]] inline uint8_t& videoMemory(uint16_t offset)
{
    return dos::displayWindow()[offset];
}

[[gnu::always_inline]] inline void dacSetWriteIndex(uint8_t entry)
{
    dos::outByte(dos::kDacWriteIndexPort, entry);
}

[[gnu::always_inline]] inline void dacWrite(uint8_t component)
{
    dos::outByte(dos::kDacDataPort, component);
}
