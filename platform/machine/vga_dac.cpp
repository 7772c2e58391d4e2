// The colour table (DAC) behind ports 3C8h and 3C9h.
#include <cstdint>

#include "platform/machine/machine.h"
#include "platform/machine/wiring.h"

namespace machine {

uint8_t colourTable[256][3];
uint8_t dacWriteEntry = 0;
uint8_t dacWriteComponent = 0;
uint8_t dacWriteEntryAfterModeSet = 0;

namespace {

constexpr uint8_t kComponentMask = 0x3F;

void setEntry(int entry, int red, int green, int blue)
{
    colourTable[entry][0] = static_cast<uint8_t>(red);
    colourTable[entry][1] = static_cast<uint8_t>(green);
    colourTable[entry][2] = static_cast<uint8_t>(blue);
}

// One of 24 hues round the colour circle (blue, magenta, red, yellow, green,
// cyan), between a floor and a peak brightness.
void setHue(int entry, int hue, int floor, int peak)
{
    const int sector = hue / 4;
    const int rise = floor + (peak - floor) * (hue % 4) / 4;
    const int fall = peak - (peak - floor) * (hue % 4) / 4;
    // For each sector: which component rises, which is at its peak, which falls.
    int red = floor;
    int green = floor;
    int blue = floor;
    switch (sector) {
    case 0:
        red = rise, blue = peak;
        break;
    case 1:
        red = peak, blue = fall;
        break;
    case 2:
        red = peak, green = rise;
        break;
    case 3:
        red = fall, green = peak;
        break;
    case 4:
        green = peak, blue = rise;
        break;
    default:
        green = fall, blue = peak;
        break;
    }
    setEntry(entry, red, green, blue);
}

} // namespace

// Our display ROM's default colours, laid out as VGA cards lay them out: the
// sixteen text colours, a grey ramp, nine circles of 24 hues (three
// brightnesses, each strong, pale and paler), and eight blacks.
void dacLoadDefaultColours()
{
    for (int entry = 0; entry < 16; ++entry) {
        const int bright = (entry & 8) != 0 ? 21 : 0;
        const int red = ((entry & 4) != 0 ? 42 : 0) + bright;
        int green = ((entry & 2) != 0 ? 42 : 0) + bright;
        const int blue = ((entry & 1) != 0 ? 42 : 0) + bright;
        if (entry == 6) {
            green = 21; // brown, not dark yellow
        }
        setEntry(entry, red, green, blue);
    }
    for (int step = 0; step < 16; ++step) {
        const int grey = step * 63 / 15;
        setEntry(16 + step, grey, grey, grey);
    }
    constexpr int kPeaks[3] = {63, 28, 16};
    // How far up towards the peak the floor of each circle stands, in eighths.
    constexpr int kFloorEighths[3] = {0, 4, 6};
    int entry = 32;
    for (int peak : kPeaks) {
        for (int floorEighths : kFloorEighths) {
            for (int hue = 0; hue < 24; ++hue) {
                setHue(entry++, hue, peak * floorEighths / 8, peak);
            }
        }
    }
    while (entry < 256) {
        setEntry(entry++, 0, 0, 0);
    }
}

} // namespace machine

void dacSetWriteIndex(uint8_t entry)
{
    machine::busAccessNanoseconds();
    machine::dacWriteEntry = entry;
    machine::dacWriteComponent = 0;
}

void dacWrite(uint8_t component)
{
    machine::busAccessNanoseconds();
    machine::colourTable[machine::dacWriteEntry][machine::dacWriteComponent] =
        component & machine::kComponentMask;
    if (++machine::dacWriteComponent == 3) {
        machine::dacWriteComponent = 0;
        ++machine::dacWriteEntry; // 255 wraps to 0
    }
}
