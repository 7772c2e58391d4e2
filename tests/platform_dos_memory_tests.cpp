// The DOS memory arena and the addresses a driver is given.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace {

// The settings take effect at the power-on, so each call starts with an empty arena and blocks
// from before it are gone.
void powerOnWithFree(uint32_t freeBytes, uint8_t heapStartOffset = 0)
{
    headless::PowerOnSettings settings;
    settings.freeConventionalBytes = freeBytes;
    settings.heapStartOffset = heapStartOffset;
    headless::powerOn(settings);
}

// Reports a refused request under the size asked for. The caller must give that same size back to
// memFree.
FarPointer allocated(uint16_t size)
{
    FarPointer block;
    EXPECT_TRUE(memAllocate(size, &block)) << "size " << size;
    return block;
}

TEST(DosMemory, StartsWithTheFreeSizeOfThePowerOnSettings)
{
    headless::powerOn();
    EXPECT_EQ(memLargestFree(), 560u * 1024u);
    powerOnWithFree(100000);
    EXPECT_EQ(memLargestFree(), 100000u);
}

TEST(DosMemory, AnExactFitSucceedsAndOneByteMoreDoesNot)
{
    // 40000 is a multiple of 8, so a block of that size can fill the space without rounding.
    powerOnWithFree(40000);
    FarPointer block;
    EXPECT_FALSE(memAllocate(40001, &block));
    EXPECT_EQ(memLargestFree(), 40000u) << "a failed allocation takes nothing";

    const FarPointer whole = allocated(40000);
    EXPECT_EQ(memLargestFree(), 0u);
    EXPECT_FALSE(memAllocate(1, &block));

    memFree(whole, 40000);
    EXPECT_EQ(memLargestFree(), 40000u);
}

TEST(DosMemory, BlocksComeInEightByteStepsFromTheBottom)
{
    powerOnWithFree(4096);
    const uint32_t first = linearAddress(allocated(1));
    const uint32_t second = linearAddress(allocated(9));
    // The requests for 1, 9 and 8 bytes take 8, 16 and 8, which is 32 in all.
    const uint32_t third = linearAddress(allocated(8));
    EXPECT_EQ(second - first, 8u);
    EXPECT_EQ(third - second, 16u);
    EXPECT_EQ(memLargestFree(), 4096u - 32u);
}

TEST(DosMemory, FreedBlocksMergeWithTheFreeSpaceOnEitherSide)
{
    // 1000 is 125 steps of 8, so three blocks use up the 3000 bytes exactly and no free space is
    // left after c.
    powerOnWithFree(3000);
    const FarPointer a = allocated(1000);
    const FarPointer b = allocated(1000);
    const FarPointer c = allocated(1000);
    memFree(a, 1000);
    memFree(c, 1000);
    EXPECT_EQ(memLargestFree(), 1000u) << "b still stands between them";

    // First fit: the lowest hole that is large enough.
    EXPECT_EQ(linearAddress(allocated(600)), linearAddress(a));
    // The pointer is built anew from its two parts: the block is known by its address. Its 600
    // bytes rejoin the 400 left in the hole, and freeing b then joins the holes on both sides into
    // 3000.
    memFree(FarPointer{a.segment, a.offset}, 600);
    memFree(b, 1000);
    EXPECT_EQ(memLargestFree(), 3000u);
}

TEST(DosMemory, TheHeapStartsAtTheChosenSixteenBytePhase)
{
    for (uint8_t phase = 0; phase < 16; ++phase) {
        powerOnWithFree(2048, phase);
        const FarPointer block = allocated(16);
        EXPECT_EQ(linearAddress(block) % 16, phase);
        // A normalised pointer has an offset below 16, so it equals the phase.
        EXPECT_EQ(block.offset, phase) << "pointers come normalised";
        EXPECT_EQ(memLargestFree(), 2048u - 16u);
    }
}

TEST(DosMemory, GivingBackWhatWasNotAllocatedIsRuntimeError204)
{
    powerOnWithFree(4096);
    const headless::RunResult result = headless::run([] {
        const FarPointer block = allocated(64);
        // Giving back 32 of 64 bytes does not shrink the block; it stops the program with code
        // 204, which run catches and reports.
        memFree(block, 32);
    });
    EXPECT_EQ(result.exitCode, 204);
}

TEST(DosMemory, ADriverFindsTheEndsOfTheBlockHoldingAnAddress)
{
    powerOnWithFree(4096);
    const uint32_t start = linearAddress(allocated(100));
    const uint32_t next = linearAddress(allocated(8));
    uint32_t blockStart = 0;
    uint32_t blockEnd = 0;
    // start + 99 is the last byte asked for. The 100 bytes were rounded up to 104, and the driver
    // sees the rounded end.
    ASSERT_TRUE(machine::memoryBlockContaining(start + 99, &blockStart, &blockEnd));
    EXPECT_EQ(blockStart, start);
    EXPECT_EQ(blockEnd, start + 104) << "the end is one past the block's last byte";
    EXPECT_EQ(next, blockEnd);
    EXPECT_FALSE(machine::memoryBlockContaining(start - 1, &blockStart, &blockEnd));
    // next + 8 is the first byte after the second block. It is free space, which belongs to no
    // block.
    EXPECT_FALSE(machine::memoryBlockContaining(next + 8, &blockStart, &blockEnd));
}

TEST(DosMemory, MemoryBytesAreSharedByEveryAddressOfTheSameLinearByte)
{
    headless::powerOn();
    memByte(FarPointer{0x1234, 0x0005}) = 0x5A;
    // 0x12340 + 0x0005 and 0x10000 + 0x2345 are both linear 0x12345. memByte gives a handle, and
    // the conversion to uint8_t is what reads the byte.
    EXPECT_EQ(uint8_t{memByte(FarPointer{0x1000, 0x2345})}, 0x5A);
    // A000:0000 is the display window.
    memByte(FarPointer{0xA000, 0x0010}) = 9;
    EXPECT_EQ(headless::frameBuffer()[0x10], 9);
    memByte(FarPointer{0xFFFF, 0x0010}) = 1; // beyond memory: lost
    // FFFF:0010 is linear 0x100000, one past the first megabyte; a read there gives 0xFF, not the
    // 1 just written.
    EXPECT_EQ(uint8_t{memByte(FarPointer{0xFFFF, 0x0010})}, 0xFF);
}

TEST(DosMemory, ABytesHandleReadsAndWritesTheByteItNames)
{
    headless::powerOn();
    const FarPointer from{0x1000, 0x0020};
    const FarPointer to{0x3000, 0x0040};
    memByte(from) = 0x77;
    memByte(to) = 0x11;
    // Assigning one handle to another copies the byte, not the address.
    memByte(to) = memByte(from);
    // Changing the source afterwards shows that the destination holds its own copy.
    memByte(from) = 0x22;
    EXPECT_EQ(uint8_t{memByte(to)}, 0x77);
    EXPECT_EQ(uint8_t{memByte(from)}, 0x22);
    // A handle kept reads the byte as it is now.
    const auto kept = memByte(to);
    // 3004:0000 is linear 0x30040, the same byte as 3000:0040, so the kept handle must see this
    // write.
    memByte(FarPointer{0x3004, 0x0000}) = 0x33;
    EXPECT_EQ(uint8_t{kept}, 0x33);
}

TEST(DataSegment, EachWordGetsOneAddressThatLeadsBackToIt)
{
    headless::powerOn();
    uint16_t status = 0;
    uint16_t other = 0;
    const FarPointer statusAddress = dataSegmentAddress(status);
    const FarPointer otherAddress = dataSegmentAddress(other);
    // Asking again for the same word must give the same address, not a second one.
    EXPECT_EQ(linearAddress(dataSegmentAddress(status)), linearAddress(statusAddress));
    EXPECT_NE(linearAddress(otherAddress), linearAddress(statusAddress));
    EXPECT_EQ(machine::dataSegmentWord(statusAddress), &status);
    EXPECT_EQ(machine::dataSegmentWord(otherAddress), &other);

    // An address in the data segment that was given to no word leads to a null pointer.
    EXPECT_EQ(machine::dataSegmentWord(FarPointer{statusAddress.segment, 0x0101}), nullptr);

    headless::powerOn();
    // The power-on forgets the addresses given out, although the variable still exists.
    EXPECT_EQ(machine::dataSegmentWord(statusAddress), nullptr);
}

TEST(DataSegment, LiesOutsideEveryBlockEvenWhenTheHeapIsAllTaken)
{
    powerOnWithFree(640 * 1024);
    uint16_t status = 0;
    // The address is taken before the heap is filled, so an address that lay in the heap's free
    // space would end up inside one of the blocks below.
    const uint32_t address = linearAddress(dataSegmentAddress(status));
    FarPointer block;
    while (memLargestFree() > 0) {
        const uint32_t largest = memLargestFree();
        // 65528 is the largest multiple of 8 that a 16-bit size can hold. Taking the largest hole
        // each time brings the free size down to 0.
        ASSERT_TRUE(memAllocate(static_cast<uint16_t>(largest > 65528 ? 65528 : largest), &block));
    }
    uint32_t blockStart = 0;
    uint32_t blockEnd = 0;
    EXPECT_FALSE(machine::memoryBlockContaining(address, &blockStart, &blockEnd));
}

} // namespace
