// Conventional memory and the program's heap in it.
//
// The heap hands out blocks in 8-byte steps, first fit from the bottom, and
// merges a freed block with the free space on either side, as the heap of
// the program's run-time library does. The blocks are real addresses in a
// 640 KB memory array: the voice driver's image and the music live there and
// are read through them.
#include <cstdint>
#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"

namespace {

constexpr uint32_t kConventionalBytes = 640 * 1024;
// The arena lies below the program's data segment (see data_segment.cpp) and
// above what DOS and the program's code would take.
constexpr uint32_t kArenaLimit = 0x9F000;
constexpr uint32_t kLowestArenaStart = 0x2000;
constexpr uint32_t kGranuleBytes = 8;
// The run-time library's "invalid pointer operation".
constexpr uint8_t kInvalidPointer = 204;

// A range of linear addresses, end exclusive.
struct Range {
    uint32_t start;
    uint32_t end;
};

// Both lists are kept sorted by address; far more room than the program's
// handful of blocks needs. There is never more than one free range more
// than there are blocks.
constexpr int kMaxRanges = 256;
constexpr int kMaxBlocks = kMaxRanges - 1;

struct RangeList {
    Range ranges[kMaxRanges];
    int count = 0;

    void insertAt(int index, Range range)
    {
        for (int i = count; i > index; --i) {
            ranges[i] = ranges[i - 1];
        }
        ranges[index] = range;
        ++count;
    }
    void removeAt(int index)
    {
        for (int i = index; i + 1 < count; ++i) {
            ranges[i] = ranges[i + 1];
        }
        --count;
    }
    // The first index whose range starts at or after the address.
    int lowerBound(uint32_t linear) const
    {
        int index = 0;
        while (index < count && ranges[index].start < linear) {
            ++index;
        }
        return index;
    }
};

uint8_t memory[kConventionalBytes];
RangeList freeSpace;
RangeList blocks;
// What a read of an address beyond memory sees; writes there are lost.
constexpr uint8_t kOpenBus = 0xFF;

uint32_t roundedUp(uint16_t size)
{
    const uint32_t bytes = (uint32_t{size} + kGranuleBytes - 1) & ~(kGranuleBytes - 1);
    return bytes == 0 ? kGranuleBytes : bytes;
}

FarPointer farPointerTo(uint32_t linear)
{
    return FarPointer{static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 15)};
}

} // namespace

namespace machine {

void memoryArenaLayOut(uint32_t freeBytes, uint8_t heapStartOffset)
{
    constexpr uint32_t kMostFree = kArenaLimit - kLowestArenaStart - 16;
    uint32_t bytes = freeBytes > kMostFree ? kMostFree : freeBytes;
    bytes &= ~(kGranuleBytes - 1);
    const uint32_t start = ((kArenaLimit - bytes - 16) & ~15u) + (heapStartOffset & 15u);
    std::memset(memory, 0, sizeof memory);
    blocks.count = 0;
    freeSpace.count = 0;
    if (bytes > 0) {
        freeSpace.insertAt(0, Range{start, start + bytes});
    }
}

uint8_t* conventionalMemorySpan(uint32_t linear, uint32_t bytes)
{
    if (linear > kConventionalBytes || bytes > kConventionalBytes - linear) {
        return nullptr;
    }
    return memory + linear;
}

bool memoryBlockContaining(uint32_t linear, uint32_t* blockStart, uint32_t* blockEnd)
{
    for (int i = 0; i < blocks.count; ++i) {
        const Range& block = blocks.ranges[i];
        if (block.start <= linear && linear < block.end) {
            *blockStart = block.start;
            *blockEnd = block.end;
            return true;
        }
    }
    return false;
}

} // namespace machine

bool memAllocate(uint16_t size, FarPointer* block)
{
    const uint32_t bytes = roundedUp(size);
    if (blocks.count == kMaxBlocks) {
        return false;
    }
    for (int i = 0; i < freeSpace.count; ++i) {
        Range& space = freeSpace.ranges[i];
        if (space.end - space.start < bytes) {
            continue;
        }
        const uint32_t start = space.start;
        space.start += bytes;
        if (space.start == space.end) {
            freeSpace.removeAt(i);
        }
        blocks.insertAt(blocks.lowerBound(start), Range{start, start + bytes});
        *block = farPointerTo(start);
        return true;
    }
    return false;
}

// Only a block exactly as it was allocated can be given back; anything else
// is the heap's runtime error, as in the program's run-time library.
void memFree(FarPointer block, uint16_t size)
{
    const uint32_t start = linearAddress(block);
    const uint32_t end = start + roundedUp(size);
    const int index = blocks.lowerBound(start);
    if (index == blocks.count || blocks.ranges[index].start != start ||
        blocks.ranges[index].end != end) {
        runtimeError(kInvalidPointer);
    }
    blocks.removeAt(index);

    const int next = freeSpace.lowerBound(start);
    const bool joinsBelow = next > 0 && freeSpace.ranges[next - 1].end == start;
    const bool joinsAbove = next < freeSpace.count && freeSpace.ranges[next].start == end;
    if (joinsBelow && joinsAbove) {
        freeSpace.ranges[next - 1].end = freeSpace.ranges[next].end;
        freeSpace.removeAt(next);
    } else if (joinsBelow) {
        freeSpace.ranges[next - 1].end = end;
    } else if (joinsAbove) {
        freeSpace.ranges[next].start = start;
    } else {
        freeSpace.insertAt(next, Range{start, end});
    }
}

uint32_t memLargestFree()
{
    uint32_t largest = 0;
    for (int i = 0; i < freeSpace.count; ++i) {
        const uint32_t bytes = freeSpace.ranges[i].end - freeSpace.ranges[i].start;
        largest = bytes > largest ? bytes : largest;
    }
    return largest;
}

// Conventional memory, then the display window at A000h; addresses beyond
// both read as an open bus, and what is written there is lost.
namespace {

uint8_t* byteAt(FarPointer address)
{
    const uint32_t linear = linearAddress(address);
    if (linear < kConventionalBytes) {
        return &memory[linear];
    }
    if (linear - 0xA0000u < sizeof machine::videoWindow) {
        return &machine::videoWindow[linear - 0xA0000u];
    }
    return nullptr;
}

} // namespace

uint8_t memByteRead(FarPointer address)
{
    const uint8_t* byte = byteAt(address);
    return byte != nullptr ? *byte : kOpenBus;
}

void memByteWrite(FarPointer address, uint8_t value)
{
    if (uint8_t* byte = byteAt(address)) {
        *byte = value;
    }
}
