// The keyboard service (INT 16h) and the Ctrl-Break stop.
//
// The ROM's keyboard interrupt calls INT 1Bh when Ctrl-Break is pressed and
// leaves an empty key in the buffer; DOS calls INT 23h when it sees Ctrl-C
// in its own console input. Both are ours while the program runs: the first
// notes the break, the second keeps DOS from ending the program behind our
// back. Their old vectors go back at every stop.
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "platform/pc.h"

extern "C" {
volatile uint8_t ctrlBreakSeen = 0;
void onCtrlBreak();
void onDosCtrlC();
}

asm(R"(
    .text
onCtrlBreak:
    movb $1, %cs:ctrlBreakSeen
    iretw
onDosCtrlC:
    iretw
)");

namespace {

constexpr uint8_t kCtrlBreakVector = 0x1B;
constexpr uint8_t kDosCtrlCVector = 0x23;
constexpr uint8_t kGreyKeyPrefix = 0xE0;

struct Vector {
    uint16_t offset = 0;
    uint16_t segment = 0;
};
Vector oldCtrlBreak;
Vector oldDosCtrlC;
bool armed = false;

bool scanCodePending = false;
uint8_t pendingScanCode = 0;

// Get interrupt vector: INT 21h, AH = 35h, AL = vector. Gives ES:BX.
Vector getVector(uint8_t vector)
{
    uint16_t segment = 0;
    uint16_t offset = 0;
    asm volatile("int $0x21\n\t"
                 "movw %%es, %1\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 : "=b"(offset), "=r"(segment)
                 : "a"(static_cast<uint16_t>(0x3500 | vector))
                 : "memory", "cc");
    return Vector{offset, segment};
}

// Set interrupt vector: INT 21h, AH = 25h, AL = vector, DS:DX = handler.
void setVector(uint8_t vector, Vector handler)
{
    asm volatile("pushw %%ds\n\t"
                 "movw %[segment], %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 :
                 : "a"(static_cast<uint16_t>(0x2500 | vector)),
                   "d"(handler.offset), [segment] "b"(handler.segment)
                 : "memory", "cc");
}

Vector ours(void (*handler)())
{
    return Vector{static_cast<uint16_t>(reinterpret_cast<uint32_t>(handler)),
                  dos::programSegment()};
}

// Keyboard service 01h: INT 16h, AH = 01h. Zero flag clear when a key waits.
bool keyWaiting()
{
    bool none = false;
    asm volatile("int $0x16" : "=@ccz"(none) : "a"(uint16_t{0x0100}) : "memory");
    return !none;
}

// Keyboard service 00h: INT 16h, AH = 00h. Gives the scan code in AH and
// the character in AL, waiting for a key.
uint16_t takeKey()
{
    uint16_t ax = 0x0000;
    asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
    return ax;
}

void emptyBuffer()
{
    while (keyWaiting()) {
        takeKey();
    }
    scanCodePending = false;
}

} // namespace

namespace dos {

void armCtrlBreak()
{
    if (armed) {
        return;
    }
    oldCtrlBreak = getVector(kCtrlBreakVector);
    oldDosCtrlC = getVector(kDosCtrlCVector);
    setVector(kCtrlBreakVector, ours(onCtrlBreak));
    setVector(kDosCtrlCVector, ours(onDosCtrlC));
    armed = true;
}

void releaseCtrlBreak()
{
    if (!armed) {
        return;
    }
    setVector(kCtrlBreakVector, oldCtrlBreak);
    setVector(kDosCtrlCVector, oldDosCtrlC);
    armed = false;
}

void ctrlBreakCheck()
{
    if (ctrlBreakSeen == 0) {
        return;
    }
    ctrlBreakSeen = 0;
    emptyBuffer();
    for (const char* c = "^C\r\n"; *c != '\0'; ++c) {
        writeStandardOutput(*c);
    }
    stopProgram(255);
}

} // namespace dos

bool keyPressed()
{
    dos::noteShowEvent(ProgramEvent::keyTest);
    return scanCodePending || keyWaiting();
}

// Polled rather than waited for in the ROM, so that a break is seen while
// the program waits.
uint8_t readKey()
{
    dos::noteShowEvent(ProgramEvent::keyRead);
    for (;;) {
        dos::ctrlBreakCheck();
        if (scanCodePending) {
            scanCodePending = false;
            return pendingScanCode;
        }
        if (keyWaiting()) {
            dos::ctrlBreakCheck();
            const uint16_t key = takeKey();
            const auto character = static_cast<uint8_t>(key & 0xFF);
            const auto scanCode = static_cast<uint8_t>(key >> 8);
            if (character == 0 || (character == kGreyKeyPrefix && scanCode != 0)) {
                scanCodePending = true;
                pendingScanCode = scanCode;
                return 0;
            }
            return character;
        }
    }
}
