// The canvas as the monitor: the mode-13h picture of the last finished
// refresh, or the text screen drawn as a VGA card draws mode 03h
// (platform/pictures/text_screen_picture.h), blinking as the card blinks.
// The page scales either to 4:3.
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/refresh_timing.h"
#include "platform/machine/wiring.h"
#include "platform/pc.h"
#include "platform/pictures/pixel_packing.h"
#include "platform/pictures/text_screen_picture.h"
#include "platform/web/page_bridge.h"
#include "platform/web/web_pc.h"

namespace {

constexpr int kGraphicsWidth = 320;
constexpr int kGraphicsHeight = 200;
constexpr int kColumns = 80;
constexpr int kRows = 25;

// The text mode shows 70 refreshes a second too; the cursor turns on and
// off every 8 of them, blinking characters every 16.
constexpr double kRefreshMilliseconds = refresh_timing::kRefreshSeconds * 1000.0;
constexpr int kCursorBlinkRefreshes = 8;
constexpr int kCharacterBlinkRefreshes = 16;

struct FinishedFrame {
    uint8_t indices[kGraphicsWidth * kGraphicsHeight];
    uint8_t colours[256][3];
    uint64_t number;
};
FinishedFrame finished = {};
uint64_t paintedFrame = 0;
bool graphicsPainted = false;
uint32_t paintSteps[3] = {};

constexpr int kTextPixels = pictures::kTextPictureWidth * pictures::kTextPictureHeight;
uint8_t textIndices[kTextPixels];
uint8_t picture[kTextPixels * 4];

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

// The canvas takes red, green, blue and alpha bytes; WebAssembly stores
// words little end first.
static_assert(std::endian::native == std::endian::little);

void paintIndices(const uint8_t* indices, int count, const uint8_t (*colours)[3])
{
    uint32_t rgba[256];
    pictures::packColours(colours, pictures::kRgbaBytesLittleEndian, rgba);
    for (int i = 0; i < count; ++i) {
        std::memcpy(picture + 4 * i, &rgba[indices[i]], 4);
    }
}

void paintGraphics()
{
    paintIndices(finished.indices, kGraphicsWidth * kGraphicsHeight, finished.colours);
    web_pc::pageShowPicture(picture, kGraphicsWidth, kGraphicsHeight);
}

void paintText(bool cursorOn, bool blinkOn)
{
    pictures::drawTextScreen(machine::textScreen, {cursorOn, blinkOn}, textIndices);
    paintIndices(textIndices, kTextPixels, machine::colourTable);
    web_pc::pageShowPicture(picture, pictures::kTextPictureWidth, pictures::kTextPictureHeight);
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
