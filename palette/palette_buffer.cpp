#include "palette/palette_buffer.h"

#include "platform/pc.h"

int16_t PaletteBuffer[kPaletteValueCount + 1] = {};

namespace {

constexpr int kComponentsPerEntry = 3;
constexpr int kEntryCount = 256;

constexpr int16_t kBandsFirstValue = 1;
constexpr int16_t kBandsLastValue = 270;
constexpr uint8_t kRedsFirstEntry = 116;
constexpr int16_t kRedsFirstValue = 348;
constexpr int16_t kRedsLastValue = 362;

// The table takes the low byte of a value and keeps its low 6 bits, so -2
// shows as 62 and 66 as 2; the colour cycling relies on that.
void sendValues(int16_t first, int16_t last)
{
    for (int16_t k = first; k <= last; ++k) {
        dacWrite(static_cast<uint8_t>(PaletteBuffer[k]));
    }
}

} // namespace

void blackOutColourTable()
{
    for (int i = 0; i < kEntryCount * kComponentsPerEntry; ++i) {
        dacWrite(0);
    }
}

void clearPaletteBuffer()
{
    for (int16_t k = 1; k <= kPaletteValueCount; ++k) {
        PaletteBuffer[k] = 0;
    }
}

void uploadPalette()
{
    dacSetWriteIndex(0);
    sendValues(1, kPaletteValueCount);
}

void uploadAnimatedPalette()
{
    dacSetWriteIndex(0);
    sendValues(kBandsFirstValue, kBandsLastValue);
    dacSetWriteIndex(kRedsFirstEntry);
    sendValues(kRedsFirstValue, kRedsLastValue);
}

void resetPaletteBuffer()
{
    for (int16_t& value : PaletteBuffer) {
        value = 0;
    }
}
