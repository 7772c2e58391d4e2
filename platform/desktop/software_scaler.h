// The two-step sharp scale of screen_layout.h done by the processor, for
// windows that have no graphics hardware behind them: indexed pixels in,
// 32-bit pixels of the window out, nothing allocated.
//
// Each source row is looked up in the colour table once, into a line of
// source-width colours; each window row is then written once, straight
// from one line (or a blend of two, on a seam), widened across. Nothing is
// scaled into a scratch row first and copied: the window's pixels are the
// only large thing written.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/desktop/screen_layout.h"

namespace desktop {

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
// a row is then widened with one read of its line per run.
struct ColumnRun {
    uint16_t first = 0;
    uint16_t second = 0;
    uint16_t weightOfSecond = 0; // 0: a run of `length` pixels of first
    uint16_t length = 0;
    uint16_t x = 0; // the run's first window column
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
        runs[count++] = ColumnRun{column.first, column.second, column.weightOfSecond, 1,
                                  static_cast<uint16_t>(x)};
    }
    return count;
}

// The whole number of window columns every source column fills, where the
// runs are exactly that (no seams across); otherwise 0.
constexpr int uniformWidthOf(const ColumnRun* runs, int runCount, int sourceWidth)
{
    if (runCount != sourceWidth || runCount == 0) {
        return 0;
    }
    for (int i = 0; i < runCount; ++i) {
        if (runs[i].weightOfSecond != 0 || runs[i].first != i || runs[i].length != runs[0].length) {
            return 0;
        }
    }
    return runs[0].length;
}

// For each source column, the first and last run that show any of it.
constexpr void runsOfSourceColumns(const ColumnRun* runs, int runCount, int sourceWidth,
                                   uint16_t* firstRun, uint16_t* lastRun)
{
    for (int c = 0; c < sourceWidth; ++c) {
        firstRun[c] = UINT16_MAX;
        lastRun[c] = 0;
    }
    for (int i = 0; i < runCount; ++i) {
        for (const uint16_t c : {runs[i].first, runs[i].second}) {
            if (firstRun[c] == UINT16_MAX) {
                firstRun[c] = static_cast<uint16_t>(i);
            }
            lastRun[c] = static_cast<uint16_t>(i);
        }
    }
    // A source column no window column shows (a window narrower than the
    // source) takes its right neighbour's runs.
    for (int c = sourceWidth - 1; c >= 0; --c) {
        if (firstRun[c] == UINT16_MAX) {
            firstRun[c] =
                c + 1 < sourceWidth ? firstRun[c + 1] : static_cast<uint16_t>(runCount - 1);
            lastRun[c] = c + 1 < sourceWidth ? lastRun[c + 1] : static_cast<uint16_t>(runCount - 1);
        }
    }
}

// The source columns of a row that look different from the frame before:
// from..to-1, none when from == to.
struct ChangedSpan {
    uint16_t from = 0;
    uint16_t to = 0;

    constexpr bool empty() const { return from >= to; }
    friend bool operator==(const ChangedSpan&, const ChangedSpan&) = default;
};

constexpr ChangedSpan unionOf(ChangedSpan a, ChangedSpan b)
{
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return {a.from < b.from ? a.from : b.from, a.to > b.to ? a.to : b.to};
}

struct ScaleJob {
    const uint8_t* indexed = nullptr; // sourceWidth pixels a row
    int sourceWidth = 0;
    const uint32_t* colours = nullptr; // 256 pixels in the target's format
    const ColumnRun* columnRuns = nullptr;
    int columnRunCount = 0;
    int uniformWidth = 0;                 // uniformWidthOf the runs
    const uint16_t* firstRunOf = nullptr; // runsOfSourceColumns
    const uint16_t* lastRunOf = nullptr;
    int shownWidth = 0;
    const AxisSample* rows = nullptr;
    int shownHeight = 0;
    uint32_t* target = nullptr; // the shown rectangle's top left
    int targetPitchPixels = 0;
    uint32_t* lines = nullptr; // room for three lines of sourceWidth
    // Where given, only the changed columns of each source row are drawn
    // (widened to the runs that show them), and rows that show no change
    // are left as they are.
    const ChangedSpan* sourceSpans = nullptr;
};

// The tables of one layout (source size in a shown size), made when either
// changes; the jobs of the frames then only add the pixels.
class ScaleLayout {
  public:
    void make(int sourceWidth, int sourceHeight, int shownWidth, int shownHeight)
    {
        std::vector<AxisSample> columns(static_cast<size_t>(shownWidth));
        sampleAxis(sourceWidth, shownWidth, columns.data());
        rows_.resize(static_cast<size_t>(shownHeight));
        sampleAxis(sourceHeight, shownHeight, rows_.data());
        runs_.resize(columns.size());
        runCount_ = columnRunsOf(columns.data(), shownWidth, runs_.data());
        firstRunOf_.resize(static_cast<size_t>(sourceWidth));
        lastRunOf_.resize(static_cast<size_t>(sourceWidth));
        runsOfSourceColumns(runs_.data(), runCount_, sourceWidth, firstRunOf_.data(),
                            lastRunOf_.data());
        lines_.resize(3 * static_cast<size_t>(sourceWidth));
        job_ = ScaleJob{};
        job_.sourceWidth = sourceWidth;
        job_.columnRuns = runs_.data();
        job_.columnRunCount = runCount_;
        job_.uniformWidth = uniformWidthOf(runs_.data(), runCount_, sourceWidth);
        job_.firstRunOf = firstRunOf_.data();
        job_.lastRunOf = lastRunOf_.data();
        job_.shownWidth = shownWidth;
        job_.rows = rows_.data();
        job_.shownHeight = shownHeight;
        job_.lines = lines_.data();
    }

    // A job over the layout, drawing into target (the shown rectangle's top
    // left) with its pitch in pixels.
    ScaleJob job(uint32_t* target, int targetPitchPixels)
    {
        ScaleJob job = job_;
        job.target = target;
        job.targetPitchPixels = targetPitchPixels;
        return job;
    }

  private:
    std::vector<AxisSample> rows_;
    std::vector<ColumnRun> runs_;
    int runCount_ = 0;
    std::vector<uint16_t> firstRunOf_;
    std::vector<uint16_t> lastRunOf_;
    std::vector<uint32_t> lines_;
    ScaleJob job_;
};

// The runs, and so the window columns, that show a span of source columns.
struct ShownRuns {
    int first = 0;
    int last = -1;

    constexpr bool empty() const { return last < first; }
};

constexpr ShownRuns shownRunsOf(const ScaleJob& job, ChangedSpan span)
{
    if (span.empty()) {
        return {};
    }
    return {job.firstRunOf[span.from], job.lastRunOf[span.to - 1]};
}

// The window columns x..x+width-1 of the shown rectangle that the runs cover.
struct ShownColumns {
    int x = 0;
    int width = 0;
};

constexpr ShownColumns shownColumnsOf(const ScaleJob& job, ShownRuns runs)
{
    if (runs.empty()) {
        return {};
    }
    const ColumnRun& last = job.columnRuns[runs.last];
    const int x = job.columnRuns[runs.first].x;
    return {x, last.x + last.length - x};
}

// Which window rows and columns the job draws at window row y.
constexpr ShownRuns shownRunsAtRow(const ScaleJob& job, int y)
{
    if (job.sourceSpans == nullptr) {
        return {0, job.columnRunCount - 1};
    }
    const AxisSample& row = job.rows[y];
    return shownRunsOf(job, unionOf(job.sourceSpans[row.first], job.sourceSpans[row.second]));
}

// The rectangles of the shown picture a job draws: bands of consecutive
// window rows, each as wide as the columns drawn in any of its rows. Past
// mostBands, the last band grows round all the rest. Gives the count.
constexpr int drawnBands(const ScaleJob& job, ShownRect* bands, int mostBands)
{
    int count = 0;
    for (int y = 0; y < job.shownHeight; ++y) {
        const ShownColumns columns = shownColumnsOf(job, shownRunsAtRow(job, y));
        if (columns.width == 0) {
            continue;
        }
        if (count == 0 ||
            (bands[count - 1].y + bands[count - 1].height != y && count < mostBands)) {
            bands[count++] = ShownRect{columns.x, y, columns.width, 1};
            continue;
        }
        ShownRect& band = bands[count - 1];
        const int right = band.x + band.width > columns.x + columns.width
                              ? band.x + band.width
                              : columns.x + columns.width;
        band.x = band.x < columns.x ? band.x : columns.x;
        band.width = right - band.x;
        band.height = y + 1 - band.y;
    }
    return count;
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

using Pixels = uint32_t __attribute__((vector_size(16)));

// Four window pixels, stored past the caches when `stream` is set and the
// processor can: the window's pixels are next read by the X server, not by
// us, and a store that first fetches each line would read as much as it
// writes. A line is either streamed whole or stored through the caches, as
// mixing the two on one line is slow; so only runs of aligned stores that
// cover whole lines stream.
inline void storePixels(uint32_t* to, Pixels pixels, bool stream)
{
#if defined(__SSE2__)
    if (stream) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), reinterpret_cast<__m128i>(pixels));
        return;
    }
#endif
    std::memcpy(to, &pixels, sizeof pixels);
}

inline bool vectorAligned(const uint32_t* at)
{
    return (reinterpret_cast<uintptr_t>(at) & 15) == 0;
}

// The streamed stores above are seen by others before what follows.
inline void finishStores()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// A line of colours widened to whole blocks of `width` pixels each, through
// the vector unit: the compiler does not find this by itself. Two and three
// pixels a colour (640 and 960 wide) take four colours at a time apart with
// shuffles; four and more store each colour's block in fours, the last four
// overlapping the ones before where the block is not a multiple of four.
inline void widenLine(const uint32_t* __restrict line, int count, int width,
                      uint32_t* __restrict out)
{
    // Two and three a colour keep the alignment of the first store.
    const bool stream = vectorAligned(out) && (width == 2 || width == 3 || width % 4 == 0);
    const auto store = [stream](uint32_t* to, Pixels pixels) { storePixels(to, pixels, stream); };
    int c = 0;
    if (width == 2) {
        for (; c + 4 <= count; c += 4, out += 8) {
            Pixels p;
            std::memcpy(&p, line + c, sizeof p);
            store(out, __builtin_shufflevector(p, p, 0, 0, 1, 1));
            store(out + 4, __builtin_shufflevector(p, p, 2, 2, 3, 3));
        }
    } else if (width == 3) {
        for (; c + 4 <= count; c += 4, out += 12) {
            Pixels p;
            std::memcpy(&p, line + c, sizeof p);
            store(out, __builtin_shufflevector(p, p, 0, 0, 0, 1));
            store(out + 4, __builtin_shufflevector(p, p, 1, 1, 2, 2));
            store(out + 8, __builtin_shufflevector(p, p, 2, 3, 3, 3));
        }
    } else if (width >= 4) {
        for (; c < count; ++c, out += width) {
            const Pixels block = {line[c], line[c], line[c], line[c]};
            for (int n = 0; n + 4 < width; n += 4) {
                store(out + n, block);
            }
            store(out + width - 4, block);
        }
    }
    for (; c < count; ++c) {
        for (int n = 0; n < width; ++n) {
            *out++ = line[c];
        }
    }
}

// One window row from a line of colours, the given runs only.
inline void widenRow(const ScaleJob& job, const uint32_t* line, ShownRuns runs,
                     uint32_t* __restrict row)
{
    uint32_t* out = row + job.columnRuns[runs.first].x;
    if (job.uniformWidth != 0) {
        widenLine(line + runs.first, runs.last - runs.first + 1, job.uniformWidth, out);
        return;
    }
    for (int i = runs.first; i <= runs.last; ++i) {
        const ColumnRun& run = job.columnRuns[i];
        const uint32_t first = line[run.first];
        if (run.weightOfSecond != 0) {
            *out++ = blendPixels(first, line[run.second], run.weightOfSecond);
            continue;
        }
        for (int n = 0; n < run.length; ++n) {
            *out++ = first;
        }
    }
}

// Top to bottom, each source row is looked up once into a line while the
// window rows that show it are drawn; window rows on a seam draw from a
// blend of the two lines.
inline void scaleIndexedPicture(const ScaleJob& job)
{
    uint32_t* cache[2] = {job.lines, job.lines + job.sourceWidth};
    uint32_t* blended = job.lines + 2 * static_cast<size_t>(job.sourceWidth);
    int cachedRow[2] = {-1, -1};

    auto lineOf = [&](int sourceRow) -> const uint32_t* {
        for (int slot = 0; slot < 2; ++slot) {
            if (cachedRow[slot] == sourceRow) {
                return cache[slot];
            }
        }
        // The rows come top to bottom, so the lower one cached is done with.
        const int slot = cachedRow[0] < cachedRow[1] ? 0 : 1;
        const uint8_t* indexed = job.indexed + static_cast<size_t>(sourceRow) * job.sourceWidth;
        uint32_t* line = cache[slot];
        for (int c = 0; c < job.sourceWidth; ++c) {
            line[c] = job.colours[indexed[c]];
        }
        cachedRow[slot] = sourceRow;
        return line;
    };

    for (int y = 0; y < job.shownHeight; ++y) {
        const ShownRuns runs = shownRunsAtRow(job, y);
        if (runs.empty()) {
            continue;
        }
        const AxisSample& row = job.rows[y];
        uint32_t* out = job.target + static_cast<size_t>(y) * job.targetPitchPixels;
        if (row.weightOfSecond == 0) {
            widenRow(job, lineOf(row.first), runs, out);
            continue;
        }
        const uint32_t* upper = lineOf(row.first);
        const uint32_t* lower = lineOf(row.second);
        // Only the source columns the runs read.
        const int from = job.columnRuns[runs.first].first;
        const ColumnRun& last = job.columnRuns[runs.last];
        const int to = (last.second > last.first ? last.second : last.first) + 1;
        blendRows(upper + from, lower + from, row.weightOfSecond, to - from, blended + from);
        widenRow(job, blended, runs, out);
    }
    finishStores();
}

} // namespace desktop
