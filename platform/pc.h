// The PC the intro runs on: display, keyboard, console, DOS files and
// memory, the far call into a loaded driver, and the program's stop.
//
// This is the only header the intro's own parts include. Four PCs stand
// behind it and are chosen at link time: the headless PC (deterministic, for
// tests and the capture tool), the real one (a window, the host's audio and
// the terminal the program was started from), the web page, and a real PC
// under DOS. The first three emulate the same machine (platform/machine/).
//
// Everything here runs on the program's one thread of control. Keys and the
// voice driver's playback happen beside it and are only seen through these
// calls.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// A byte of the PC's memory by its address, read when taken as a value and
// written when assigned; assigning one handle to another copies the byte.
// The display window and DOS's memory are reached only through these, never
// through a pointer, so a PC may serve them through segment registers.
template <typename Address, uint8_t (*readByte)(Address), void (*writeByte)(Address, uint8_t)>
class ByteHandle {
  public:
    explicit ByteHandle(Address address) : address_(address) {}
    ByteHandle(const ByteHandle&) = default;

    operator uint8_t() const { return readByte(address_); }
    ByteHandle& operator=(uint8_t value)
    {
        writeByte(address_, value);
        return *this;
    }
    ByteHandle& operator=(const ByteHandle& other)
    {
        writeByte(address_, readByte(other.address_));
        return *this;
    }

  private:
    Address address_;
};

// ---------------------------------------------------------------------------
// Display

// Video modes the intro uses.
constexpr uint8_t kModeText80x25 = 0x03;
constexpr uint8_t kModeGraphics320x200 = 0x13;

// Switches the display mode (video service 00h).
// 13h: 320x200, one byte per pixel, every pixel 0 afterwards; the colour
//      table keeps its default colours and its write position stands at the
//      start of an entry, not necessarily entry 0.
// 03h: 80x25 colour text, blank, cursor at the top left.
void setVideoMode(uint8_t mode);

// The 64 KB display window at segment A000h. In mode 13h pixel (x, y) is
// offset 320 * y + x for y = 0..199; offsets 64000..65535 exist but are
// never shown. The offset is 16 bits, so every offset is inside the window.
uint8_t videoMemoryRead(uint16_t offset);
void videoMemoryWrite(uint16_t offset, uint8_t value);

// One byte of the display window, read and written by value, so that a PC
// may reach the window through a segment register rather than a pointer:
// videoMemory(a) = colour, videoMemory(a) = videoMemory(b), videoMemory(a) != 0.
using VideoByte = ByteHandle<uint16_t, videoMemoryRead, videoMemoryWrite>;

inline VideoByte videoMemory(uint16_t offset)
{
    return VideoByte{offset};
}

// The colour table (DAC): port 3C8h selects the entry whose red component
// the next dacWrite sets; port 3C9h takes red, green and blue in turn and
// then moves on to the next entry, 255 wrapping to 0. Only the low 6 bits of
// each byte are kept.
void dacSetWriteIndex(uint8_t entry);
void dacWrite(uint8_t component);

// Bit 3 of the input status register (port 3DAh): true while the display is
// in vertical retrace, once every refresh of the 70.086 Hz mode-13h display.
// Each port access takes bus time, as on the ISA bus, so a pass that uploads
// colours after the retrace began sees the bit clear again afterwards.
bool inRetrace();

// ---------------------------------------------------------------------------
// Keyboard (keyboard service, interrupt 16h)

// True when a key is waiting, or when the second half of an extended key is
// still to be read. It does not look at a pending Ctrl-Break.
bool keyPressed();

// The next key's character, waiting for one if none is there. An extended
// key (cursor keys, function keys) gives 0 first and its scan code on the
// next call. A pending Ctrl-Break empties the buffer, writes "^C" and a line
// end and stops the program with exit code 255.
uint8_t readKey();

// ---------------------------------------------------------------------------
// Text console

// Console set-up at start-up: a mode other than 00h..03h and 07h becomes 03h;
// the attribute under the cursor, blink bit cleared, becomes the console
// colour; Ctrl-Break is armed. Output goes straight into the text screen.
void consoleInit();

// From now on each character written is drawn by the display ROM's character
// service into the graphics frame buffer at the cursor cell: its 8x8 font
// glyph in the console colour, the rest of the cell 0, then the cursor moves
// on. Nothing switches back for the rest of the run.
void consoleUseDisplayRom();

// 1-based column 1..80 and row 1..25; a position outside leaves the cursor.
void consoleGotoXY(int16_t column, int16_t row);

// Foreground colour 0..15; the background of the current attribute stays.
void consoleSetColour(uint8_t colour);

// Writes the characters of a zero-terminated text at the cursor in the
// console colour; consoleWriteLine ends the line with CR LF. The screen
// scrolls up at the bottom line. A pending Ctrl-Break stops the program here
// as it does in readKey.
void consoleWrite(const char* text);
void consoleWriteLine(const char* text = "");

// ---------------------------------------------------------------------------
// DOS memory and the far call

// A real-mode address, segment:offset; linear address = 16 * segment + offset.
// Memory blocks and the voice driver's image live in the PC's conventional
// memory and are only reached through such addresses.
struct FarPointer {
    uint16_t segment = 0;
    uint16_t offset = 0;
};

constexpr uint32_t linearAddress(FarPointer address)
{
    return uint32_t{address.segment} * 16u + address.offset;
}

// Allocates a block of the given size from the DOS arena. Gives false, and
// no block, when there is not that much free memory in one piece.
bool memAllocate(uint16_t size, FarPointer* block);

// Frees a block, given with the size it was allocated with.
void memFree(FarPointer block, uint16_t size);

// Size in bytes of the largest free block.
uint32_t memLargestFree();

// One byte of conventional memory, read and written by value as the display
// window's bytes are: const uint8_t c = memByte(p), memByte(p) = c.
uint8_t memByteRead(FarPointer address);
void memByteWrite(FarPointer address, uint8_t value);

using MemoryByte = ByteHandle<FarPointer, memByteRead, memByteWrite>;

inline MemoryByte memByte(FarPointer address)
{
    return MemoryByte{address};
}

// The address, as a driver sees it, of a 16-bit word in the program's own
// data segment. The driver may write the word at any moment from its
// interrupt routine; every access to it from either side is one indivisible
// 16-bit read or write.
FarPointer dataSegmentAddress(uint16_t& word);

// The registers a far call passes and gets back. ES:DI is passed only.
struct FarCallRegisters {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    FarPointer esDi;
};

// A far call to the code at entry, the first of imageBytes bytes read from a
// file, with the registers as given; AX, BX, CX and DX come back as the
// called code left them. Before the first call the PC reads the image's
// mark and length (platform/voice_driver_mark.h), and stops the program as
// for a driver that could not be loaded when it is not a whole driver of
// ours.
void farCall(FarPointer entry, uint16_t imageBytes, FarCallRegisters& registers);

// ---------------------------------------------------------------------------
// DOS files, in the current directory. Each operation gives 0 or the DOS
// error number: 2 file not found, 5 access denied, and so on.

struct DosFile {
    int16_t handle = -1;
};

// Opens an existing file for reading.
uint16_t dosOpen(const char* name, DosFile* file);

// The file's size in bytes.
uint16_t dosFileSize(DosFile file, uint32_t* size);

// Reads up to count bytes from the current position into memory at
// destination; bytesRead tells how many arrived (fewer at the file's end).
uint16_t dosRead(DosFile file, FarPointer destination, uint16_t count, uint16_t* bytesRead);

uint16_t dosClose(DosFile file);

// ---------------------------------------------------------------------------
// The program

// The program the PC runs once it is powered on, as DOS runs a program from
// its prompt. The intro defines it; it ends by calling stopProgram.
void introMain();

// ---------------------------------------------------------------------------
// Stopping

// Stops the program with the given exit code, after the console output has
// been flushed. Nothing of the program's own shutdown runs.
[[noreturn]] void stopProgram(uint8_t exitCode);

// The runtime-error stop: writes "Runtime error NNN at SSSS:OOOO." and a line
// end to the console, one character at a time (in graphics mode it lands on
// the graphics screen), then stops with the error number as exit code. The
// code location is the caller's return address relative to the start of the
// executable, high and low word, so that addr2line finds the failing call.
[[noreturn]] void runtimeError(uint8_t errorNumber);
