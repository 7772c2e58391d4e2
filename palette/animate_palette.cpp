#include "palette/animate_palette.h"

#include <cstdint>

#include "palette/palette_buffer.h"
#include "vocabulary/arithmetic16.h"
#include "vocabulary/frame_state.h"

// All sums here are 16-bit and wrap, as the intro's registers did: near and
// past the counter's wrap the colours depend on it.

namespace {

// Values below 4 are entry 0, which stays black for the whole show.
constexpr int16_t kFirstCycledValue = 4;
constexpr int16_t kBlueCycleLength = 30;

void cycleBandBlues()
{
    if (revealLimit < kFirstCycledValue) {
        return;
    }
    for (int16_t i = kFirstCycledValue; i <= revealLimit; ++i) {
        if (rem16(i, 3) != 0) {
            PaletteBuffer[i] = 0;
            continue;
        }
        // Past the counter's wrap the sum turns negative and its magnitude
        // is used, which turns the stripes round; -32768 stays negative.
        int16_t s = add16(i, frameCounter);
        if (s < 0) {
            s = neg16(s);
        }
        PaletteBuffer[i] = sub16(kBlueCycleLength, rem16(s, kBlueCycleLength));
    }
}

// A bar brightens by (6, 4, 2) per entry up to (60, 40, 20) at its 10th and
// 11th entries and darkens again below them.
void paintBarEntry(int16_t k, int16_t i)
{
    int16_t step = i;
    if (i > 10) {
        step = sub16(10, sub16(i, 11));
    }
    PaletteBuffer[k - 2] = mul16(6, step);
    PaletteBuffer[k - 1] = mul16(4, step);
    PaletteBuffer[k] = mul16(2, step);
}

void paintRasterBars()
{
    if (barSize <= 0) {
        return;
    }
    // The mirror bar first, so that the main bar's colours stand where the
    // two overlap.
    for (int16_t i = 1; i <= barSize; ++i) {
        paintBarEntry(mul16(3, add16(sub16(30, barRow), i)), i);
    }
    for (int16_t i = 1; i <= barSize; ++i) {
        paintBarEntry(mul16(3, add16(barRow, i)), i);
    }
}

// Entries 65..90; the window frame shows 65..89, entry 90 is never uploaded.
constexpr int16_t kFrameFirstEntry = 65;
constexpr int16_t kFrameEntryCount = 26;
constexpr int16_t kGreyCycleLength = 24;

void cycleFrameGreys()
{
    // The 32000 keeps the dividend positive for every non-negative counter;
    // past the wrap it overflows and the greys run through negative levels.
    const int16_t phase = sub16(32000, div16(frameCounter, 3));
    for (int16_t i = 0; i < kFrameEntryCount; ++i) {
        const int16_t level = add16(mul16(2, rem16(add16(phase, i), kGreyCycleLength)), 10);
        const int16_t k = mul16(3, add16(kFrameFirstEntry, i));
        PaletteBuffer[k + 1] = level;
        PaletteBuffer[k + 2] = level;
        PaletteBuffer[k + 3] = level;
    }
}

// Entries 116..120 in their own block layout. Their blue is never written
// and stays 0, so they show reds only.
constexpr int16_t kRedsFirstValue = 348;
constexpr int16_t kRedCount = 5;
constexpr int16_t kRedCycleLength = 15;

void cycleReds()
{
    // The negated counter makes the dividend negative from frame 30 on, so
    // the remainder runs 0, -1, ..., -14 and most levels come out negative:
    // the table shows them as bright reds.
    const int16_t phase = div16(neg16(frameCounter), 6);
    for (int16_t d = 0; d < kRedCount; ++d) {
        const int16_t level = add16(mul16(4, rem16(add16(phase, d), kRedCycleLength)), 10);
        const int16_t k = add16(kRedsFirstValue, mul16(3, d));
        PaletteBuffer[k] = level;
        PaletteBuffer[k + 1] = 0;
    }
}

} // namespace

void animatePalette()
{
    cycleBandBlues();
    paintRasterBars();
    cycleFrameGreys();
    cycleReds();
}
