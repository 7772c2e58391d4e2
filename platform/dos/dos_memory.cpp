// DOS memory blocks, counted in 16-byte paragraphs.
#include <cstdint>

#include "platform/pc.h"

namespace {

constexpr uint16_t kParagraphBytes = 16;

uint16_t paragraphsFor(uint16_t size)
{
    return static_cast<uint16_t>((uint32_t{size} + kParagraphBytes - 1) / kParagraphBytes);
}

// Allocate memory: INT 21h, AH = 48h, BX = paragraphs. Gives the block's
// segment in AX, or carry set and the largest free block's paragraphs in BX.
bool allocateParagraphs(uint16_t paragraphs, uint16_t* segment, uint16_t* largest)
{
    uint16_t ax = 0x4800;
    uint16_t bx = paragraphs;
    bool failed = false;
    asm volatile("int $0x21" : "+a"(ax), "+b"(bx), "=@ccc"(failed) : : "memory");
    *segment = ax;
    *largest = bx;
    return !failed;
}

} // namespace

bool memAllocate(uint16_t size, FarPointer* block)
{
    uint16_t segment = 0;
    uint16_t largest = 0;
    if (!allocateParagraphs(paragraphsFor(size), &segment, &largest)) {
        return false;
    }
    *block = FarPointer{segment, 0};
    return true;
}

// Free memory: INT 21h, AH = 49h, ES = the block's segment. DOS knows the
// size itself.
void memFree(FarPointer block, uint16_t)
{
    asm volatile("movw %1, %%es\n\t"
                 "int $0x21\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 :
                 : "a"(uint16_t{0x4900}), "r"(block.segment)
                 : "memory", "cc");
}

// Asking for all 65,535 paragraphs always fails and tells the largest.
uint32_t memLargestFree()
{
    uint16_t segment = 0;
    uint16_t largest = 0;
    if (allocateParagraphs(0xFFFF, &segment, &largest)) {
        asm volatile("movw %1, %%es\n\t"
                     "int $0x21\n\t"
                     "pushw %%ds\n\t"
                     "popw %%es"
                     :
                     : "a"(uint16_t{0x4900}), "r"(segment)
                     : "memory", "cc");
        return uint32_t{0xFFFF} * kParagraphBytes;
    }
    return uint32_t{largest} * kParagraphBytes;
}
