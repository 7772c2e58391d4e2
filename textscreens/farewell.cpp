/*
 * Writes the closing text from top to bottom. A colour set on the console holds for the lines
 * after it until the next one is set, so the order of the calls is the layout.
 */
#include "textscreens/farewell.h"

#include "platform/pc.h"

namespace {

// Text-mode colour numbers, 0 to 15.
constexpr uint8_t kYellow = 14;
constexpr uint8_t kLightMagenta = 13;
constexpr uint8_t kGreen = 2;
constexpr uint8_t kLightGrey = 7;

} // namespace

// The extern declaration in the header gives this const array external linkage; without it the
// name would be local to this file.
const char* const ContactLines[kContactLineCount] = {
    "  MARROW of VKL                                    TUNDRIX of VKL",
    "  Kuusikkopolku 13 B 7                           Sammalkuja 4 A 2",
    "  SF-99871 Harjuvaara                         SF-99902 Pikkulahti",
    "  FINLAND                                                 FINLAND",
};

void showFarewell()
{
    consoleSetColour(kYellow);
    consoleWriteLine("              It is over now!    Hope you liked it...");
    consoleSetColour(kLightMagenta);
    consoleWriteLine();
    consoleWriteLine(" QUILLANE hopes you have a nice & hot summer! Have fun!");
    consoleWriteLine();
    consoleSetColour(kGreen);
    consoleWriteLine(" Oh, I promised our addressed will be seen here, so there they come:");
    consoleWriteLine();
    consoleWriteLine();
    // These lines are still in the green set before the sentence that announces them.
    for (const char* line : ContactLines) {
        consoleWriteLine(line);
    }
    consoleWriteLine();
    consoleSetColour(kLightMagenta);
    consoleWriteLine(" Everyone can write to us, and please send your demos or intros!");
    // The eight trailing spaces are part of the line and are written in
    // light magenta like the rest of it.
    consoleWriteLine(" If you send something, there is 99% answer-propability!        ");
    consoleWriteLine();
    consoleWriteLine();
    // Nothing more is written here; this only sets the colour for what follows.
    consoleSetColour(kLightGrey);
}
