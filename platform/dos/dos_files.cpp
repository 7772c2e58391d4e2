// DOS files by handle, in the current directory.
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "platform/pc.h"

namespace {

// Carry set means AX holds the DOS error number.
uint16_t errorOf(bool failed, uint16_t ax)
{
    return failed ? ax : 0;
}

// Move the file pointer: INT 21h, AH = 42h, AL = origin (0 start, 2 end),
// BX = handle, CX:DX = distance. Gives the new position in DX:AX.
uint16_t seek(DosFile file, uint8_t origin, uint32_t* position)
{
    uint16_t ax = static_cast<uint16_t>(0x4200 | origin);
    uint16_t dx = 0;
    bool failed = false;
    asm volatile("int $0x21"
                 : "+a"(ax), "+d"(dx), "=@ccc"(failed)
                 : "b"(file.handle), "c"(uint16_t{0})
                 : "memory");
    *position = (uint32_t{dx} << 16) | ax;
    return errorOf(failed, ax);
}

} // namespace

// Open a file: INT 21h, AH = 3Dh, AL = 00h (reading), DS:DX = the name.
// Gives the handle in AX.
uint16_t dosOpen(const char* name, DosFile* file)
{
    uint16_t ax = 0x3D00;
    bool failed = false;
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(failed)
                 : "d"(static_cast<uint16_t>(reinterpret_cast<uint32_t>(name)))
                 : "memory");
    if (failed) {
        return ax;
    }
    file->handle = static_cast<int16_t>(ax);
    return 0;
}

// The size is the position of the end; the file pointer goes back to the
// start for the reads that follow.
uint16_t dosFileSize(DosFile file, uint32_t* size)
{
    const uint16_t error = seek(file, 2, size);
    if (error != 0) {
        return error;
    }
    uint32_t start = 0;
    return seek(file, 0, &start);
}

// Read: INT 21h, AH = 3Fh, BX = handle, CX = count, DS:DX = destination.
// Gives the bytes read in AX. The destination is normalised so that the
// count never runs past the end of its segment.
uint16_t dosRead(DosFile file, FarPointer destination, uint16_t count, uint16_t* bytesRead)
{
    const uint16_t segment = static_cast<uint16_t>(destination.segment + (destination.offset >> 4));
    const uint16_t offset = destination.offset & 0x000F;
    uint16_t ax = 0x3F00;
    bool failed = false;
    asm volatile("pushw %%ds\n\t"
                 "movw %[segment], %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 : "+a"(ax), "=@ccc"(failed)
                 : "b"(file.handle), "c"(count), "d"(offset), [segment] "S"(segment)
                 : "memory");
    *bytesRead = failed ? 0 : ax;
    return errorOf(failed, ax);
}

// Close: INT 21h, AH = 3Eh, BX = handle.
uint16_t dosClose(DosFile file)
{
    uint16_t ax = 0x3E00;
    bool failed = false;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(file.handle) : "memory");
    return errorOf(failed, ax);
}
