// The program's data segment as a driver sees it: the words whose addresses
// the program hands over get a segment:offset of their own, and the driver
// reaches them back through that address.
#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"

namespace {

// Above the heap, just below the top of conventional memory.
constexpr uint16_t kDataSegment = 0x9F00;
constexpr int kWords = 64;

uint16_t* words[kWords];
int wordsHandedOut = 0;

} // namespace

namespace machine {

void dataSegmentPowerOn()
{
    wordsHandedOut = 0;
}

uint16_t* dataSegmentWord(FarPointer address)
{
    const uint32_t offset = linearAddress(address) - linearAddress(FarPointer{kDataSegment, 0});
    if (offset % 2 != 0 || offset / 2 >= static_cast<uint32_t>(wordsHandedOut)) {
        return nullptr;
    }
    return words[offset / 2];
}

} // namespace machine

// The same word always gets the same address. The program hands over one or
// two words; should it ever hand over more than the segment holds here, the
// extra ones get address 0000:0000, which leads to no word.
FarPointer dataSegmentAddress(uint16_t& word)
{
    int index = 0;
    while (index < wordsHandedOut && words[index] != &word) {
        ++index;
    }
    if (index == kWords) {
        return FarPointer{};
    }
    if (index == wordsHandedOut) {
        words[wordsHandedOut++] = &word;
    }
    return FarPointer{kDataSegment, static_cast<uint16_t>(2 * index)};
}
