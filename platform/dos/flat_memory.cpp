// Conventional memory through the flat segments: a real-mode address is a
// plain pointer once its linear address is known.
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "platform/pc.h"

uint8_t& memByte(FarPointer address)
{
    return *dos::linearPointer(linearAddress(address));
}

// The program's data lie in its one segment, so a word's offset is its
// address there.
FarPointer dataSegmentAddress(uint16_t& word)
{
    return FarPointer{dos::programSegment(),
                      static_cast<uint16_t>(reinterpret_cast<uint32_t>(&word))};
}
