#include "palette/static_ramps.h"

#include <cstdint>

#include "platform/pc.h"
#include "vocabulary/rounding.h"

namespace {

constexpr uint8_t kGreyRampFirstEntry = 90;
constexpr uint8_t kCyanRampFirstEntry = 150;
constexpr int kRampLength = 25;

// The low byte of the rounded value; the table keeps its low 6 bits, so the
// greens 66..75 at the top of the cyan ramp come out as 2..11.
void writeComponent(double value)
{
    dacWrite(static_cast<uint8_t>(roundHalfAwayFromZero(value)));
}

} // namespace

void writeStaticRamps()
{
    // Red, green and blue in the ratio 2 : 2.2 : 2.5; the odd multiples of
    // 2.5 are halves and round up, so entry 114 reaches blue 63.
    dacSetWriteIndex(kGreyRampFirstEntry);
    for (int i = 1; i <= kRampLength; ++i) {
        writeComponent(2.0 * i);
        writeComponent(2.2 * i);
        writeComponent(2.5 * i);
    }

    dacSetWriteIndex(kCyanRampFirstEntry);
    for (int i = 1; i <= kRampLength; ++i) {
        writeComponent(0.0);
        writeComponent(3.0 * i);
        writeComponent(2.0 * i);
    }
}
