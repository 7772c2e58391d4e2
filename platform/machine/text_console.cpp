// The 80x25 text screen and the console that writes to it.
//
// In a text mode each character goes into the screen's cells. Once the
// console draws through the display ROM and the display shows pixels, the
// ROM paints each character's glyph into the frame buffer instead; the
// cursor and the control characters behave the same either way.
#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"

namespace machine {

TextScreen textScreen;
void (*programEventTap)(ProgramEvent) = nullptr;
void (*consoleTap)(uint8_t) = nullptr;
bool consoleToStandardOutput = false;

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint8_t kBlankAttribute = 0x07;
constexpr uint8_t kBlinkBit = 0x80;

constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

bool drawsPixels()
{
    return textScreen.drawThroughRom && !isTextMode(videoMode);
}

// Moves every row up by one; the new bottom row is blank in the console's
// colour, as the BIOS scroll fills it.
void scrollTextUp()
{
    for (int row = 1; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            textScreen.character[row - 1][column] = textScreen.character[row][column];
            textScreen.attribute[row - 1][column] = textScreen.attribute[row][column];
        }
    }
    for (int column = 0; column < kColumns; ++column) {
        textScreen.character[kRows - 1][column] = ' ';
        textScreen.attribute[kRows - 1][column] = textScreen.consoleAttribute;
    }
}

void lineFeed()
{
    if (textScreen.cursorRow < kRows - 1) {
        ++textScreen.cursorRow;
    } else if (drawsPixels()) {
        romScrollUp();
    } else {
        scrollTextUp();
    }
}

// Only text modes show the console's own cells; what a graphics mode shows
// of them is what the ROM draws. The machine hears of a character with the
// cursor still on its cell, and of a control character before it moves the
// cursor.
void notifyTextWrite(uint8_t character)
{
    if (isTextMode(videoMode) || consoleToStandardOutput) {
        consoleCharacterWritten(character, textScreen.consoleAttribute);
    }
}

void writeCharacter(uint8_t character)
{
    if (consoleTap != nullptr) {
        consoleTap(character);
    }
    switch (character) {
    case kCarriageReturn:
        notifyTextWrite(character);
        textScreen.cursorColumn = 0;
        return;
    case kLineFeed:
        notifyTextWrite(character);
        lineFeed();
        return;
    case kBackspace:
        notifyTextWrite(character);
        if (textScreen.cursorColumn > 0) {
            --textScreen.cursorColumn;
        }
        return;
    case kBell:
        notifyTextWrite(character);
        return;
    default:
        break;
    }
    const int column = textScreen.cursorColumn;
    const int row = textScreen.cursorRow;
    if (drawsPixels()) {
        romDrawCharacter(character, column, row, textScreen.consoleAttribute);
    } else {
        textScreen.character[row][column] = character;
        textScreen.attribute[row][column] = textScreen.consoleAttribute;
    }
    notifyTextWrite(character);
    if (++textScreen.cursorColumn == kColumns) {
        textScreen.cursorColumn = 0;
        lineFeed();
    }
}

} // namespace

void textScreenBlank()
{
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            textScreen.character[row][column] = ' ';
            textScreen.attribute[row][column] = kBlankAttribute;
        }
    }
}

void consolePowerOn()
{
    textScreenBlank();
    textScreen.cursorColumn = 0;
    textScreen.cursorRow = 0;
    textScreen.consoleAttribute = kBlankAttribute;
    textScreen.drawThroughRom = false;
    consoleToStandardOutput = false;
}

} // namespace machine

void consoleInit()
{
    using machine::textScreen;
    if (!machine::isTextMode(machine::videoMode)) {
        setVideoMode(kModeText80x25);
    }
    textScreen.consoleAttribute =
        textScreen.attribute[textScreen.cursorRow][textScreen.cursorColumn] &
        static_cast<uint8_t>(~machine::kBlinkBit);
    textScreen.drawThroughRom = false;
    machine::armCtrlBreak();
}

void consoleUseDisplayRom()
{
    machine::textScreen.drawThroughRom = true;
}

void consoleGotoXY(int16_t column, int16_t row)
{
    if (column < 1 || column > machine::kColumns || row < 1 || row > machine::kRows) {
        return;
    }
    machine::textScreen.cursorColumn = column - 1;
    machine::textScreen.cursorRow = row - 1;
}

void consoleSetColour(uint8_t colour)
{
    // The foreground nibble and, for colours of 128 and up, the blink bit.
    uint8_t& attribute = machine::textScreen.consoleAttribute;
    attribute = static_cast<uint8_t>((attribute & 0x70) | (colour & 0x8F));
}

void consoleWrite(const char* text)
{
    machine::ctrlBreakCheck();
    for (const char* c = text; *c != '\0'; ++c) {
        machine::writeCharacter(static_cast<uint8_t>(*c));
    }
}

void consoleWriteLine(const char* text)
{
    consoleWrite(text);
    machine::writeCharacter(machine::kCarriageReturn);
    machine::writeCharacter(machine::kLineFeed);
}
