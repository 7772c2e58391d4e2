// The two-step sharp scale of screen_layout.h done by the processor, for
// windows that have no graphics hardware behind them: indexed pixels in,
// 32-bit pixels of the window out, nothing allocated.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/real/display/screen_layout.h"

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

// The columns of the window as runs: a run of pixels that all show one
// source pixel, or a single pixel on a seam, blended. Made once per layout;
// a row is then scaled across with one colour look-up per run.
struct ColumnRun {
    uint16_t first = 0;
    uint16_t second = 0;
    uint16_t weightOfSecond = 0; // 0: a run of `length` pixels of first
    uint16_t length = 0;
};

// Gives the number of runs written; runs needs room for as many as there
// are shown columns.
constexpr int columnRunsOf(const AxisSample* columns, int shownWidth, ColumnRun* runs)
{
    int count = 0;
    for (int x = 0; x < shownWidth; ++x) {
        const AxisSample& column = columns[x];
        if (column.weightOfSecond == 0 && count > 0 && runs[count - 1].weightOfSecond == 0 &&
            runs[count - 1].first == column.first) {
            ++runs[count - 1].length;
            continue;
        }
        runs[count++] = ColumnRun{column.first, column.second, column.weightOfSecond, 1};
    }
    return count;
}

struct ScaleJob {
    const uint8_t* indexed = nullptr; // sourceWidth pixels a row
    int sourceWidth = 0;
    const uint32_t* colours = nullptr; // 256 pixels in the target's format
    const ColumnRun* columnRuns = nullptr;
    int columnRunCount = 0;
    int shownWidth = 0;
    const AxisSample* rows = nullptr;
    int shownHeight = 0;
    uint32_t* target = nullptr; // the shown rectangle's top left
    int targetPitchPixels = 0;
    uint32_t* scratch = nullptr; // room for two rows of shownWidth
    // Where set, the window rows that show only unchanged source rows are
    // left as they are.
    const bool* sourceRowChanged = nullptr;
};

// Which source rows look different from the frame before: a pixel changed,
// or the colour of one of its pixels did. Most of a palette-animated frame
// does not change from one refresh to the next; what is unchanged in the
// window need not be drawn or sent again.
inline void findChangedRows(const uint8_t* indexed, const uint8_t* previousIndexed, int width,
                            int height, const uint32_t* colours, const uint32_t* previousColours,
                            bool* changed)
{
    bool colourChanged[256];
    bool anyColourChanged = false;
    for (int entry = 0; entry < 256; ++entry) {
        colourChanged[entry] = colours[entry] != previousColours[entry];
        anyColourChanged = anyColourChanged || colourChanged[entry];
    }
    for (int y = 0; y < height; ++y) {
        const size_t start = static_cast<size_t>(y) * width;
        bool rowChanged = std::memcmp(indexed + start, previousIndexed + start, width) != 0;
        for (int x = 0; anyColourChanged && !rowChanged && x < width; ++x) {
            rowChanged = colourChanged[indexed[start + x]];
        }
        changed[y] = rowChanged;
    }
}

inline void scaleRowAcross(const ScaleJob& job, const uint8_t* source, uint32_t* __restrict out)
{
    for (int i = 0; i < job.columnRunCount; ++i) {
        const ColumnRun& run = job.columnRuns[i];
        const uint32_t first = job.colours[source[run.first]];
        if (run.weightOfSecond != 0) {
            *out++ = blendPixels(first, job.colours[source[run.second]], run.weightOfSecond);
            continue;
        }
        for (int n = 0; n < run.length; ++n) {
            *out++ = first;
        }
    }
}

// Four pixels at a time: their sixteen channels widened to 16 bits, where
// a channel times a weight (at most 255 * 256) fits, so that any processor's
// vector unit does the multiplies side by side. The same sums as
// blendPixels, channel by channel.
inline void blendRows(const uint32_t* __restrict upper, const uint32_t* __restrict lower,
                      uint32_t weightOfLower, int width, uint32_t* __restrict out)
{
    using Channels = uint8_t __attribute__((vector_size(16)));
    using WideChannels = uint16_t __attribute__((vector_size(32)));
    const auto weightOfUpper = static_cast<uint16_t>(kWeightOne - weightOfLower);
    const auto weightOfLowerWide = static_cast<uint16_t>(weightOfLower);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        Channels a;
        Channels b;
        std::memcpy(&a, upper + x, sizeof a);
        std::memcpy(&b, lower + x, sizeof b);
        const WideChannels sum = __builtin_convertvector(a, WideChannels) * weightOfUpper +
                                 __builtin_convertvector(b, WideChannels) * weightOfLowerWide;
        const Channels blended = __builtin_convertvector(sum >> 8, Channels);
        std::memcpy(out + x, &blended, sizeof blended);
    }
    for (; x < width; ++x) {
        out[x] = blendPixels(upper[x], lower[x], weightOfLower);
    }
}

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
        scaleRowAcross(job, job.indexed + static_cast<size_t>(sourceRow) * job.sourceWidth,
                       cache[slot]);
        cachedRow[slot] = sourceRow;
        return cache[slot];
    };

    for (int y = 0; y < job.shownHeight; ++y) {
        const AxisSample& row = job.rows[y];
        if (job.sourceRowChanged != nullptr && !job.sourceRowChanged[row.first] &&
            !job.sourceRowChanged[row.second]) {
            continue;
        }
        uint32_t* out = job.target + static_cast<size_t>(y) * job.targetPitchPixels;
        if (row.weightOfSecond == 0) {
            std::memcpy(out, across(row.first), rowBytes);
            continue;
        }
        const uint32_t* upper = across(row.first);
        const uint32_t* lower = across(row.second);
        blendRows(upper, lower, row.weightOfSecond, job.shownWidth, out);
    }
}

} // namespace real_pc
