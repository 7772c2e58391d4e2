// Power-on: every part of the machine back to how a machine finds it
// when it is switched on, with the given memory free for the program.
#include <cstdint>
#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"

namespace machine {

void powerOn(uint32_t freeConventionalBytes)
{
    std::memset(videoWindow, 0, sizeof videoWindow);
    videoMode = kModeText80x25;
    dacLoadDefaultColours();
    dacWriteEntry = 0;
    dacWriteComponent = 0;
    dacWriteEntryAfterModeSet = 0;
    romGlyphs = RomFont;
    consolePowerOn();
    keyboardPowerOn();
    retraceClockPowerOn();
    dosFilesPowerOn();
    memoryArenaLayOut(freeConventionalBytes, 0);
    dataSegmentPowerOn();
    voiceDriverPowerOn();
}

} // namespace machine
