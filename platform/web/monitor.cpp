// The canvas as the monitor: the mode-13h picture of the last finished
// refresh, or the text screen drawn as a VGA card draws mode 03h, 80x25
// cells of 9x16 pixels. The page scales either to 4:3.
#include <cstdint>
#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/refresh_timing.h"
#include "platform/machine/wiring.h"
#include "platform/pc.h"
#include "platform/pictures/colour_widening.h"
#include "platform/pictures/text_font.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_pc.h"

namespace {

constexpr int kGraphicsWidth = 320;
constexpr int kGraphicsHeight = 200;
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr int kTextWidth = kColumns * kCellWidth;
constexpr int kTextHeight = kRows * kCellHeight;

// The text mode shows 70 refreshes a second too; the cursor turns on and
// off every 8 of them, blinking characters every 16.
constexpr double kRefreshMilliseconds = refresh_timing::kRefreshSeconds * 1000.0;
constexpr int kCursorBlinkRefreshes = 8;
constexpr int kCharacterBlinkRefreshes = 16;
// The cursor of mode 03h covers lines 13 and 14 of its cell.
constexpr int kCursorFirstLine = 13;
constexpr int kCursorLastLine = 14;
// The line-drawing characters repeat their eighth column in the ninth, so
// that frames join; every other character leaves it blank.
constexpr uint8_t kFirstLineDrawing = 0xC0;
constexpr uint8_t kLastLineDrawing = 0xDF;
constexpr uint8_t kBlinkBit = 0x80;

// The 16 text colours as the display ROM loads them, 6 bits a component.
constexpr uint8_t kTextColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

struct FinishedFrame {
    uint8_t indices[kGraphicsWidth * kGraphicsHeight];
    uint8_t colours[256][3];
    uint64_t number;
};
FinishedFrame finished = {};
uint64_t paintedFrame = 0;
bool graphicsPainted = false;
uint32_t paintSteps[3] = {};

uint8_t picture[kTextWidth * kTextHeight * 4];

bool textDirty = true;
int paintedBlinkPhase = -1;
char mirror[kRows * (kColumns + 1) + 1];
bool mirrorShowsText = false;

// What went to standard output in graphics mode (a runtime-error line, a
// ^C): a terminal would show it, so the mirror does while the show's
// picture stands.
constexpr int kStandardOutputBytes = 256;
char standardOutput[kStandardOutputBytes];
int standardOutputLength = 0;
bool standardOutputChanged = false;

void putPixel(uint8_t* at, const uint8_t (&colour)[3])
{
    at[0] = pictures::eightBitsOfSixBits(colour[0]);
    at[1] = pictures::eightBitsOfSixBits(colour[1]);
    at[2] = pictures::eightBitsOfSixBits(colour[2]);
    at[3] = 255;
}

void paintGraphics()
{
    for (int i = 0; i < kGraphicsWidth * kGraphicsHeight; ++i) {
        putPixel(picture + 4 * i, finished.colours[finished.indices[i]]);
    }
    web_pc::pageShowPicture(picture, kGraphicsWidth, kGraphicsHeight);
}

void paintCell(int column, int row, bool cursorOn, bool blinkOn)
{
    const machine::TextScreen& screen = machine::textScreen;
    const uint8_t character = screen.character[row][column];
    const uint8_t attribute = screen.attribute[row][column];
    const uint8_t background = (attribute >> 4) & 0x07;
    uint8_t foreground = attribute & 0x0F;
    if ((attribute & kBlinkBit) != 0 && !blinkOn) {
        foreground = background;
    }
    const bool cursorHere = cursorOn && row == screen.cursorRow && column == screen.cursorColumn;
    const bool lineDrawing = character >= kFirstLineDrawing && character <= kLastLineDrawing;
    for (int line = 0; line < kCellHeight; ++line) {
        const uint8_t bits = pictures::TextFont[character][line];
        const bool cursorLine = cursorHere && line >= kCursorFirstLine && line <= kCursorLastLine;
        uint8_t* at = picture + 4 * ((row * kCellHeight + line) * kTextWidth + column * kCellWidth);
        for (int x = 0; x < kCellWidth; ++x) {
            bool set = x < 8 ? (bits & (0x80 >> x)) != 0 : lineDrawing && (bits & 0x01) != 0;
            set = set || cursorLine;
            putPixel(at + 4 * x, kTextColours[set ? foreground : background]);
        }
    }
}

void paintText(bool cursorOn, bool blinkOn)
{
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            paintCell(column, row, cursorOn, blinkOn);
        }
    }
    web_pc::pageShowPicture(picture, kTextWidth, kTextHeight);
}

// The screen as lines of text, trailing spaces and empty last lines left
// out; characters below 32 show as spaces.
void updateMirror()
{
    int length = 0;
    int lengthWithText = 0;
    for (int row = 0; row < kRows; ++row) {
        int end = kColumns;
        while (end > 0 && machine::textScreen.character[row][end - 1] == ' ') {
            --end;
        }
        for (int column = 0; column < end; ++column) {
            const uint8_t c = machine::textScreen.character[row][column];
            mirror[length++] = static_cast<char>(c < 0x20 ? ' ' : c);
        }
        if (end > 0) {
            lengthWithText = length;
        }
        mirror[length++] = '\n';
    }
    mirror[lengthWithText] = '\0';
    web_pc::pageMirrorText(mirror);
}

} // namespace

namespace web_pc {

void standardOutputWritten(uint8_t character)
{
    constexpr uint8_t kCarriageReturn = 13;
    if (character == kCarriageReturn || standardOutputLength == kStandardOutputBytes) {
        return;
    }
    standardOutput[standardOutputLength++] = static_cast<char>(character);
    standardOutputChanged = true;
}

void monitorPowerOn()
{
    standardOutputLength = 0;
    standardOutputChanged = false;
    finished.number = 0;
    paintedFrame = 0;
    graphicsPainted = false;
    paintSteps[0] = paintSteps[1] = paintSteps[2] = 0;
    textDirty = true;
    paintedBlinkPhase = -1;
    mirrorShowsText = false;
}

void graphicsFrameFinished()
{
    std::memcpy(finished.indices, machine::videoWindow, sizeof finished.indices);
    std::memcpy(finished.colours, machine::colourTable, sizeof finished.colours);
    ++finished.number;
}

bool showStandardOutputAsText()
{
    if (standardOutputLength == 0) {
        return false;
    }
    // Copied first: the console's writes in text mode no longer come here.
    char lines[kStandardOutputBytes + 1];
    std::memcpy(lines, standardOutput, static_cast<size_t>(standardOutputLength));
    lines[standardOutputLength] = '\0';
    setVideoMode(kModeText80x25);
    for (char* line = lines; *line != '\0';) {
        char* end = std::strchr(line, '\n');
        if (end == nullptr) {
            consoleWrite(line);
            break;
        }
        *end = '\0';
        consoleWriteLine(line);
        line = end + 1;
    }
    return true;
}

void sendFrameToTest()
{
    pageTestFrame(machine::videoWindow, &machine::colourTable[0][0]);
}

uint32_t paintsThatStepped(int refreshes)
{
    return refreshes >= 0 && refreshes <= 2 ? paintSteps[refreshes] : 0;
}

void textScreenChanged()
{
    textDirty = true;
}

void paintMonitor(double pageMilliseconds)
{
    if (!machine::isTextMode(machine::videoMode)) {
        if (mirrorShowsText || standardOutputChanged) {
            mirrorShowsText = false;
            standardOutputChanged = false;
            int end = standardOutputLength;
            while (end > 0 && standardOutput[end - 1] == '\n') {
                --end;
            }
            std::memcpy(mirror, standardOutput, static_cast<size_t>(end));
            mirror[end] = '\0';
            pageMirrorText(mirror);
        }
        if (graphicsPainted) {
            const uint64_t step = finished.number - paintedFrame;
            ++paintSteps[step < 2 ? step : 2];
        }
        if (finished.number != 0 && (!graphicsPainted || finished.number != paintedFrame)) {
            paintedFrame = finished.number;
            graphicsPainted = true;
            paintGraphics();
        }
        return;
    }
    graphicsPainted = false;
    const auto refresh = static_cast<int64_t>(pageMilliseconds / kRefreshMilliseconds);
    const int blinkPhase = static_cast<int>((refresh / kCursorBlinkRefreshes) % 4);
    if (textDirty || !mirrorShowsText) {
        updateMirror();
        mirrorShowsText = true;
    }
    if (textDirty || blinkPhase != paintedBlinkPhase) {
        textDirty = false;
        paintedBlinkPhase = blinkPhase;
        const bool cursorOn = blinkPhase % 2 == 0;
        const bool blinkOn = refresh / kCharacterBlinkRefreshes % 2 == 0;
        paintText(cursorOn, blinkOn);
    }
}

} // namespace web_pc
