// The two-step sharp scale of screen_layout.h done by the processor, for
// windows that have no graphics hardware behind them: indexed pixels in,
// 32-bit pixels of the window out, nothing allocated.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/sdl/screen_layout.h"

namespace real_pc {

// a and b hold four 8-bit channels each; weightOfB is 0..256.
constexpr uint32_t blendPixels(uint32_t a, uint32_t b, uint32_t weightOfB)
{
    const uint32_t weightOfA = kWeightOne - weightOfB;
    const uint32_t redBlue = ((a & 0x00FF00FFu) * weightOfA + (b & 0x00FF00FFu) * weightOfB) >> 8;
    const uint32_t greenAlpha =
        (((a >> 8) & 0x00FF00FFu) * weightOfA + ((b >> 8) & 0x00FF00FFu) * weightOfB) >> 8;
    return (redBlue & 0x00FF00FFu) | ((greenAlpha & 0x00FF00FFu) << 8);
}

struct ScaleJob {
    const uint8_t* indexed = nullptr; // sourceWidth pixels a row
    int sourceWidth = 0;
    const uint32_t* colours = nullptr; // 256 pixels in the target's format
    const AxisSample* columns = nullptr;
    int shownWidth = 0;
    const AxisSample* rows = nullptr;
    int shownHeight = 0;
    uint32_t* target = nullptr; // the shown rectangle's top left
    int targetPitchPixels = 0;
    uint32_t* scratch = nullptr; // room for two rows of shownWidth
};

// Each source row is scaled across once; window rows that show one source
// row alone are copies of it, and only the rows on a seam are blended.
inline void scaleIndexedPicture(const ScaleJob& job)
{
    uint32_t* cache[2] = {job.scratch, job.scratch + job.shownWidth};
    int cachedRow[2] = {-1, -1};
    const size_t rowBytes = sizeof(uint32_t) * static_cast<size_t>(job.shownWidth);

    auto across = [&](int sourceRow) -> const uint32_t* {
        for (int slot = 0; slot < 2; ++slot) {
            if (cachedRow[slot] == sourceRow) {
                return cache[slot];
            }
        }
        // The rows come top to bottom, so the lower one cached is done with.
        const int slot = cachedRow[0] < cachedRow[1] ? 0 : 1;
        const uint8_t* source = job.indexed + static_cast<size_t>(sourceRow) * job.sourceWidth;
        uint32_t* out = cache[slot];
        for (int x = 0; x < job.shownWidth; ++x) {
            const AxisSample& column = job.columns[x];
            const uint32_t first = job.colours[source[column.first]];
            out[x] =
                column.weightOfSecond == 0
                    ? first
                    : blendPixels(first, job.colours[source[column.second]], column.weightOfSecond);
        }
        cachedRow[slot] = sourceRow;
        return out;
    };

    for (int y = 0; y < job.shownHeight; ++y) {
        const AxisSample& row = job.rows[y];
        uint32_t* out = job.target + static_cast<size_t>(y) * job.targetPitchPixels;
        if (row.weightOfSecond == 0) {
            std::memcpy(out, across(row.first), rowBytes);
            continue;
        }
        const uint32_t* upper = across(row.first);
        const uint32_t* lower = across(row.second);
        for (int x = 0; x < job.shownWidth; ++x) {
            out[x] = blendPixels(upper[x], lower[x], row.weightOfSecond);
        }
    }
}

} // namespace real_pc
