// The display window at A000h and the display ROM's mode switch.
#include <cstdint>
#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"

namespace machine {

uint8_t videoWindow[65536];
uint8_t videoMode = kModeText80x25;

} // namespace machine

uint8_t videoMemoryRead(uint16_t offset)
{
    return machine::videoWindow[offset];
}

void videoMemoryWrite(uint16_t offset, uint8_t value)
{
    machine::videoWindow[offset] = value;
}

void setVideoMode(uint8_t mode)
{
    machine::videoMode = mode;
    machine::dacLoadDefaultColours();
    machine::dacWriteComponent = 0;
    if (machine::isTextMode(mode)) {
        machine::textScreenBlank();
        machine::dacWriteEntry = 0;
    } else {
        std::memset(machine::videoWindow, 0, sizeof machine::videoWindow);
        machine::dacWriteEntry = machine::dacWriteEntryAfterModeSet;
    }
    // The mode set puts the cursor of every display page at the top left.
    machine::textScreen.cursorColumn = 0;
    machine::textScreen.cursorRow = 0;
    machine::displayModeChanged(mode);
}
