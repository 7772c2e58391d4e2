// The 80x25 console. In text mode each character goes straight into the
// text screen at B800h; once the console draws through the display ROM, the
// ROM's character service paints it into the graphics frame buffer. The
// cursor and the control characters behave the same either way, and the
// ROM's cursor follows the console's after every write.
#include <cstdint>

#include "platform/dos/dos_pc.h"
#include "platform/pc.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint16_t kTextScreenSegment = 0xB800;
constexpr uint8_t kBlinkBit = 0x80;

constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

int cursorColumn = 0;
int cursorRow = 0;
uint8_t attribute = 0x07;
bool drawThroughRom = false;

bool isTextMode(uint8_t mode)
{
    return mode <= 0x03 || mode == 0x07;
}

bool drawsPixels()
{
    return drawThroughRom && !isTextMode(dos::videoMode);
}

// A cell of the text screen, character and attribute, through GS.
uint16_t& cellOperand(int column, int row)
{
    return *reinterpret_cast<uint16_t*>(uint32_t{2u * (kColumns * row + column)});
}

uint16_t readCell(int column, int row)
{
    uint16_t cell;
    asm volatile("movw %1, %%gs\n\t"
                 "movw %%gs:%2, %0"
                 : "=r"(cell)
                 : "r"(kTextScreenSegment), "m"(cellOperand(column, row))
                 : "memory");
    return cell;
}

void writeCell(int column, int row, uint16_t cell)
{
    asm volatile("movw %1, %%gs\n\t"
                 "movw %2, %%gs:%0"
                 : "=m"(cellOperand(column, row))
                 : "r"(kTextScreenSegment), "r"(cell)
                 : "memory");
}

// Get video mode: INT 10h, AH = 0Fh. Gives the mode in AL.
uint8_t currentVideoMode()
{
    uint16_t ax = 0x0F00;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "+a"(ax)
                 :
                 : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
    return static_cast<uint8_t>(ax & 0xFF);
}

// Read cursor position: INT 10h, AH = 03h, BH = page 0. Gives row in DH,
// column in DL.
void readRomCursor(int* column, int* row)
{
    uint16_t dx = 0;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "=d"(dx)
                 : "a"(uint16_t{0x0300}), "b"(uint16_t{0})
                 : "ecx", "esi", "edi", "memory", "cc");
    *column = dx & 0xFF;
    *row = dx >> 8;
}

// Set cursor position: INT 10h, AH = 02h, BH = page 0, DH = row, DL = column.
void setRomCursor(int column, int row)
{
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 :
                 : "a"(uint16_t{0x0200}), "b"(uint16_t{0}),
                   "d"(static_cast<uint16_t>((row << 8) | column))
                 : "ecx", "esi", "edi", "memory", "cc");
}

// Write character and attribute at cursor: INT 10h, AH = 09h, AL =
// character, BH = page 0, BL = attribute (the colour in mode 13h), CX = 1.
void romDrawCharacter(uint8_t character)
{
    setRomCursor(cursorColumn, cursorRow);
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 :
                 : "a"(static_cast<uint16_t>(0x0900 | character)), "b"(uint16_t{attribute}),
                   "c"(uint16_t{1})
                 : "edx", "esi", "edi", "memory", "cc");
}

// Scroll up: INT 10h, AH = 06h, AL = 1 line, BH = the fill (colour 0 for
// the graphics screen), CX = top left, DX = bottom right (row 24, column 39
// of the 40-column graphics text).
void romScrollUp()
{
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 :
                 : "a"(uint16_t{0x0601}), "b"(uint16_t{0}), "c"(uint16_t{0}), "d"(uint16_t{0x1827})
                 : "esi", "edi", "memory", "cc");
}

// The new bottom row is blank in the console's colour.
void scrollTextUp()
{
    for (int row = 1; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            writeCell(column, row - 1, readCell(column, row));
        }
    }
    for (int column = 0; column < kColumns; ++column) {
        writeCell(column, kRows - 1, static_cast<uint16_t>((attribute << 8) | ' '));
    }
}

void lineFeed()
{
    if (cursorRow < kRows - 1) {
        ++cursorRow;
    } else if (drawsPixels()) {
        romScrollUp();
    } else {
        scrollTextUp();
    }
}

void writeCharacter(uint8_t character)
{
    switch (character) {
    case kCarriageReturn:
        cursorColumn = 0;
        return;
    case kLineFeed:
        lineFeed();
        return;
    case kBackspace:
        if (cursorColumn > 0) {
            --cursorColumn;
        }
        return;
    case kBell:
        return;
    default:
        break;
    }
    if (drawsPixels()) {
        romDrawCharacter(character);
    } else {
        writeCell(cursorColumn, cursorRow, static_cast<uint16_t>((attribute << 8) | character));
    }
    if (++cursorColumn == kColumns) {
        cursorColumn = 0;
        lineFeed();
    }
}

} // namespace

namespace dos {

void consoleShowCursor()
{
    setRomCursor(cursorColumn, cursorRow);
}

void consoleFollowModeSwitch()
{
    readRomCursor(&cursorColumn, &cursorRow);
}

} // namespace dos

void consoleInit()
{
    const uint8_t mode = currentVideoMode();
    if (isTextMode(mode)) {
        dos::videoMode = mode;
    } else {
        setVideoMode(kModeText80x25);
    }
    readRomCursor(&cursorColumn, &cursorRow);
    attribute = static_cast<uint8_t>((readCell(cursorColumn, cursorRow) >> 8) & ~kBlinkBit);
    drawThroughRom = false;
    dos::armCtrlBreak();
}

void consoleUseDisplayRom()
{
    drawThroughRom = true;
}

void consoleGotoXY(int16_t column, int16_t row)
{
    if (column < 1 || column > kColumns || row < 1 || row > kRows) {
        return;
    }
    cursorColumn = column - 1;
    cursorRow = row - 1;
}

// The foreground nibble and, for colours of 128 and up, the blink bit.
void consoleSetColour(uint8_t colour)
{
    attribute = static_cast<uint8_t>((attribute & 0x70) | (colour & 0x8F));
}

void consoleWrite(const char* text)
{
    dos::ctrlBreakCheck();
    for (const char* c = text; *c != '\0'; ++c) {
        writeCharacter(static_cast<uint8_t>(*c));
    }
    dos::consoleShowCursor();
}

void consoleWriteLine(const char* text)
{
    consoleWrite(text);
    writeCharacter(kCarriageReturn);
    writeCharacter(kLineFeed);
    dos::consoleShowCursor();
}
