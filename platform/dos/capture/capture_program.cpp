// CAPTURE.COM N KEYS: the intro on the DOS PC, recorded as intro-capture
// records it on the headless PC. KEYS, a key script as intro-capture's
// --keys takes it, go into the BIOS key buffer before the intro starts. Right
// after the pass of frame N (frame 0: before the first pass) the program
// writes
//   FRAME.BIN  the 64,000 shown bytes of the display window, then the colour
//              table as 768 bytes, red, green and blue of entry 0 first,
//              each 0..63, read back through ports 3C7h and 3C9h;
//   FONT.BIN   the ROM's 8x8 glyphs of codes 0..127, 1,024 bytes, as the
//              intro's glyph capture saw them;
//   PACE.BIN   (N of 1 or more) the emulated time from the end of pass 1 to
//              the end of pass N in timer ticks of 1/1,193,182 s, 4 bytes,
//              low byte first: N - 1 refreshes when the show lost none;
// and types a space after the pass of frame N (at least 1), so the show ends
// as intro-capture's --frames N ends it. The exit code is the intro's.
//
// Frames are counted by the frame-pass rule (platform/frame_pass_rule.h),
// as the headless PC counts them.
#include <cstddef>
#include <cstdint>

#include "platform/dos/capture/capture_files.h"
#include "platform/dos/capture/instruction_profile.h"
#include "platform/dos/capture/pit_clock.h"
#include "platform/dos/dos_pc.h"
#include "platform/frame_pass_rule.h"
#include "platform/key_script.h"
#include "platform/keyboard_layout.h"
#include "platform/pc.h"

namespace {

// The exit codes of sysexits.h, as intro-capture's.
constexpr uint8_t kBadUsage = 64;

constexpr uint32_t kCommandTail = 0x80;
constexpr uint32_t kDisplayWindow = 0xA0000;
constexpr uint16_t kShownBytes = 64000;
constexpr uint16_t kDacReadIndexPort = 0x3C7;
constexpr uint16_t kDacDataPort = 0x3C9;

uint32_t frameToSave = 1;
FramePassRule rule;
uint32_t firstPassEnd = 0;
uint32_t paceTicks = 0;

uint8_t colourTable[256 * 3];
uint8_t commandTail[127];

[[noreturn]] void refuse(const char* why)
{
    capture_files::say("CAPTURE: ");
    capture_files::say(why);
    capture_files::say("\r\nusage: CAPTURE N KEYS\r\n");
    stopProgram(kBadUsage);
}

// Store keystroke: INT 16h, AH = 05h, CH = scan code, CL = character.
// AL = 0 when the buffer took it.
void typeKey(uint8_t character, uint8_t scanCode)
{
    uint16_t ax = 0x0500;
    asm volatile("int $0x16"
                 : "+a"(ax)
                 : "c"(static_cast<uint16_t>((scanCode << 8) | character))
                 : "memory", "cc");
    if ((ax & 0xFF) != 0) {
        refuse("the keyboard buffer is full");
    }
}

FarPointer ours(const void* bytes)
{
    return FarPointer{dos::programSegment(),
                      static_cast<uint16_t>(reinterpret_cast<uint32_t>(bytes))};
}

void saveFrame()
{
    asm volatile("outb %0, %1" : : "a"(uint8_t{0}), "Nd"(kDacReadIndexPort));
    for (uint8_t& component : colourTable) {
        asm volatile("inb %1, %0" : "=a"(component) : "Nd"(kDacDataPort));
    }
    const uint16_t handle = capture_files::createFile("FRAME.BIN");
    capture_files::writeFile(handle, FarPointer{static_cast<uint16_t>(kDisplayWindow >> 4), 0},
                             kShownBytes);
    capture_files::writeFile(handle, ours(colourTable), sizeof colourTable);
    capture_files::closeFile(handle);
}

void savePace()
{
    const uint16_t handle = capture_files::createFile("PACE.BIN");
    capture_files::writeFile(handle, ours(&paceTicks), sizeof paceTicks);
    capture_files::closeFile(handle);
}

// Get font information: INT 10h, AX = 1130h, BH = 03h (the 8x8 font, codes
// 0..127). Gives its address in ES:BP.
FarPointer romFont()
{
    uint16_t segment = 0;
    uint16_t offset = 0;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "movw %%es, %%ax\n\t"
                 "movw %%bp, %%bx\n\t"
                 "popl %%ebp\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es"
                 : "=a"(segment), "=b"(offset)
                 : "a"(uint16_t{0x1130}), "b"(uint16_t{0x0300})
                 : "ecx", "edx", "esi", "edi", "memory", "cc");
    return FarPointer{segment, offset};
}

void saveFont()
{
    const uint16_t handle = capture_files::createFile("FONT.BIN");
    capture_files::writeFile(handle, romFont(), 128 * 8);
    capture_files::closeFile(handle);
}

// Every key typed as it is read; the buffer keeps them until the intro reads.
void typeScript(const uint8_t* text, int length)
{
    key_script::Script script{reinterpret_cast<const char*>(text), static_cast<size_t>(length)};
    while (!key_script::ended(script)) {
        keyboard_layout::BiosKey key;
        const char* why = "";
        if (!key_script::takeKey(script, key, why)) {
            refuse(why);
        }
        typeKey(key.character, key.scanCode);
    }
}

// The command tail: a length byte, then the text after the program's name.
void readCommandLine()
{
    // Its address is a constant the compiler would take for a null pointer's
    // neighbour, so it is passed through a register it cannot see into.
    const auto* tail = reinterpret_cast<const uint8_t*>(kCommandTail);
    asm("" : "+r"(tail));
    const int length = tail[0] < sizeof commandTail ? tail[0] : sizeof commandTail;
    for (int i = 0; i < length; ++i) {
        commandTail[i] = tail[1 + i];
    }
    const uint8_t* text = commandTail;
    int at = 0;
    while (at < length && text[at] == ' ') {
        ++at;
    }
    if (at == length || text[at] < '0' || text[at] > '9') {
        refuse("N, the frame to save, is missing");
    }
    frameToSave = 0;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        frameToSave = frameToSave * 10 + static_cast<uint32_t>(text[at++] - '0');
        if (frameToSave > 1000000) {
            refuse("N is too large");
        }
    }
    if (at < length && text[at] == ' ') {
        ++at;
    }
    typeScript(text + at, length - at);
}

} // namespace

namespace dos {

void runProgram()
{
    readCommandLine();
    pit_clock::start();
    introMain();
}

void noteShowEvent(ProgramEvent event)
{
    switch (rule.see(event, inGraphicsMode())) {
    case FramePassRule::Step::none:
        break;
    case FramePassRule::Step::showStarts:
        saveFont();
        if (frameToSave == 0) {
            saveFrame();
        }
        break;
    case FramePassRule::Step::passEnds:
        if (instruction_profile::passEnded != nullptr) {
            instruction_profile::passEnded(rule.passesDone());
        }
        if (rule.passesDone() == 1) {
            firstPassEnd = pit_clock::now();
        }
        if (rule.passesDone() == frameToSave) {
            if (frameToSave >= 2) {
                paceTicks = pit_clock::now() - firstPassEnd;
            }
            savePace();
            saveFrame();
        }
        if (rule.passesDone() == (frameToSave == 0 ? 1 : frameToSave)) {
            typeKey(' ', keyboard_layout::scan::kSpace);
        }
        break;
    }
}

} // namespace dos
