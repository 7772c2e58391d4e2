// The program's data lie in its one segment, so a word's offset is its
// address there.
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "platform/pc.h"

FarPointer dataSegmentAddress(uint16_t& word)
{
    return FarPointer{dos::programSegment(),
                      static_cast<uint16_t>(reinterpret_cast<uint32_t>(&word))};
}
