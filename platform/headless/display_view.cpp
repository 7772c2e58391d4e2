// What the headless PC's display and console show, for tests and capture.
#include <cstdint>
#include <string>

#include "platform/headless/headless.h"
#include "platform/machine/machine.h"

namespace headless {

std::string textScreenDump()
{
    std::string dump;
    for (const auto& row : machine::textScreen.character) {
        // sizeof gives the whole row's length only because row is a reference to the array; no
        // terminator is looked for.
        std::string line(reinterpret_cast<const char*>(row), sizeof row);
        // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        dump += line;
        dump += '\n';
    }
    return dump;
}

uint8_t textAttributeAt(int column, int row)
{
    // The screen is stored row first, so the arguments swap places.
    return machine::textScreen.attribute[row][column];
}

uint8_t consoleColour()
{
    return machine::textScreen.consoleAttribute;
}

uint8_t videoModeNow()
{
    return machine::videoMode;
}

const uint8_t* frameBuffer()
{
    // Points into the machine's own window, not at a snapshot.
    return machine::videoWindow;
}

const uint8_t (*colourTable())[3]
{
    return machine::colourTable;
}

} // namespace headless
