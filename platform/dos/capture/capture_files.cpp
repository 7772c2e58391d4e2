/*
 * Creates, fills and closes files by DOS handle: the handle createFile gives goes to each
 * writeFile and at last to closeFile. Each step tests the carry flag or the error number DOS gives
 * back, and its message goes out through say.
 */
#include "platform/dos/capture/capture_files.h"

#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "platform/pc.h"

namespace {

constexpr uint8_t kCannotWrite = 73;

} // namespace

namespace capture_files {

void say(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c) {
        dos::writeStandardOutput(*c);
    }
}

// Create file: INT 21h, AH = 3Ch, CX = 0 (plain), DS:DX = name. Gives the
// handle in AX.
uint16_t createFile(const char* name)
{
    uint16_t ax = 0x3C00;
    bool failed = false;
    // DS already holds the program's segment here, so the low 16 bits of the name's address are
    // enough.
    asm volatile("int $0x21"
                 : "+a"(ax), "=@ccc"(failed)
                 : "c"(uint16_t{0}), "d"(static_cast<uint16_t>(reinterpret_cast<uint32_t>(name)))
                 : "memory");
    if (failed) {
        say("CAPTURE: cannot create ");
        say(name);
        say("\r\n");
        stopProgram(kCannotWrite);
    }
    return ax;
}

// Write: INT 21h, AH = 40h, BX = handle, CX = count, DS:DX = the bytes.
void writeFile(uint16_t handle, FarPointer bytes, uint16_t count)
{
    uint16_t ax = 0x4000;
    bool failed = false;
    // The bytes may lie outside the program's segment, as the display window at A000h does, so DS
    // is switched for the call and restored before compiled code uses it again.
    asm volatile("pushw %%ds\n\t"
                 "movw %[segment], %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 : "+a"(ax), "=@ccc"(failed)
                 : "b"(handle), "c"(count), "d"(bytes.offset), [segment] "S"(bytes.segment)
                 : "memory");
    // On a full disk DOS leaves carry clear and writes less: 40,000 in AX for a count of 64,000 is
    // a failure too.
    if (failed || ax != count) {
        say("CAPTURE: cannot write a file\r\n");
        stopProgram(kCannotWrite);
    }
}

void closeFile(uint16_t handle)
{
    DosFile file;
    // The cast to signed keeps all 16 bits of the handle, which dosClose loads into BX.
    file.handle = static_cast<int16_t>(handle);
    if (dosClose(file) != 0) {
        say("CAPTURE: cannot close a file\r\n");
        stopProgram(kCannotWrite);
    }
}

} // namespace capture_files
