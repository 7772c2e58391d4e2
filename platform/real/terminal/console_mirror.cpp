// The console's text mode output as the terminal shows it.
//
// The terminal follows the text screen character by character: the same
// characters (through the PC's code page), the same line ends, the wrap at
// the 80th column, and the colours as ANSI codes whenever the attribute
// changes. Until the program sets a colour the terminal keeps its own.
#include "platform/real/terminal/console_mirror.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/machine/machine.h"
#include "platform/real/terminal/ansi_colours.h"
#include "platform/real/terminal/console_terminal.h"
#include "platform/real/terminal/cp437.h"

namespace {

constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr int kLastColumn = 79;

uint8_t shownAttribute = real_pc::kDefaultTextAttribute;

void put(const char* bytes, size_t count)
{
    real_pc::terminalWrite(bytes, count);
}

// A line feed moves down one row and keeps the column, as on the PC; a
// terminal's '\n' would also return the carriage. At the bottom both scroll.
void lineFeed()
{
    if (real_pc::terminalShowsColours()) {
        put("\x1b"
            "D",
            2);
    } else {
        put("\n", 1);
    }
}

void showInAttribute(uint8_t attribute)
{
    if (attribute == shownAttribute || !real_pc::terminalShowsColours()) {
        return;
    }
    char sgr[real_pc::kLongestSgr];
    put(sgr, real_pc::sgrOfAttribute(attribute, sgr));
    shownAttribute = attribute;
    real_pc::terminalNoteColours(attribute != real_pc::kDefaultTextAttribute);
}

} // namespace

namespace real_pc {

void mirrorConsoleCharacter(uint8_t character, uint8_t attribute)
{
    switch (character) {
    case kCarriageReturn:
        put("\r", 1);
        return;
    case kLineFeed:
        lineFeed();
        return;
    case kBackspace:
        put("\b", 1);
        return;
    case kBell:
        put("\a", 1);
        return;
    default:
        break;
    }
    showInAttribute(attribute);
    char glyph[3];
    put(glyph, utf8OfCp437(character, glyph));
    // The PC's cursor wraps after the 80th column whatever the terminal's
    // width; the character is told with the cursor still on its cell.
    if (machine::textScreen.cursorColumn == kLastColumn) {
        put("\r", 1);
        lineFeed();
    }
}

void mirrorTextModeSet()
{
    if (!terminalShowsColours()) {
        return;
    }
    // The screen is cleared in the terminal's own colours.
    constexpr char kClearScreen[] = "\x1b[0m\x1b[H\x1b[2J";
    put(kClearScreen, sizeof kClearScreen - 1);
    shownAttribute = kDefaultTextAttribute;
    terminalNoteColours(false);
}

void mirrorRedrawTextScreen()
{
    if (!terminalShowsColours()) {
        return;
    }
    mirrorTextModeSet();
    const machine::TextScreen& screen = machine::textScreen;
    for (int row = 0; row < 25; ++row) {
        // Blanks on black at the end of a row look as the cleared screen
        // does, and are left out.
        int end = 80;
        while (end > 0 &&
               (screen.character[row][end - 1] == ' ' || screen.character[row][end - 1] == 0) &&
               (screen.attribute[row][end - 1] & 0x70) == 0) {
            --end;
        }
        if (end == 0) {
            continue;
        }
        char moveTo[12];
        put(moveTo,
            static_cast<size_t>(std::snprintf(moveTo, sizeof moveTo, "\x1b[%d;1H", row + 1)));
        for (int column = 0; column < end; ++column) {
            showInAttribute(screen.attribute[row][column]);
            char glyph[3];
            put(glyph, utf8OfCp437(screen.character[row][column], glyph));
        }
    }
    showInAttribute(screen.consoleAttribute);
    char moveTo[12];
    put(moveTo, static_cast<size_t>(std::snprintf(moveTo, sizeof moveTo, "\x1b[%d;%dH",
                                                  screen.cursorRow + 1, screen.cursorColumn + 1)));
    terminalFlush();
}

} // namespace real_pc
