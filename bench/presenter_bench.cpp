// The real PC's processor presenter turning the indexed screen into the
// window's 32-bit pixels (platform/real/display/software_scaler.h), over two
// consecutive frames of the show as the headless PC draws them:
//
// - the whole picture scaled, as after a resize or an uncovering;
// - a frame as the presenter handles most of them: colours mapped, the
//   changed source rows found against the frame before, and only the window
//   rows that show them scaled.
//
// Window sizes: the default 960x720 and a 1920x1200 full screen (1600x1200
// shown). Neither path may allocate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/show_run.h"
#include "platform/headless/headless.h"
#include "platform/real/display/screen_layout.h"
#include "platform/real/display/software_scaler.h"

namespace {

using real_pc::AxisSample;
using real_pc::ColumnRun;
using real_pc::ScaleJob;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kPixels = kWidth * kHeight;
// Well into the show: the blues revealed, the bars moving, text scrolling.
constexpr uint32_t kFirstFrame = 400;

struct ShowFrame {
    uint8_t pixels[kPixels];
    uint8_t colours[256][3];
};

const ShowFrame* twoFrames()
{
    static ShowFrame frames[2];
    static bool taken = false;
    if (!taken) {
        bench::runShow("n", kFirstFrame + 1, [](uint32_t passes) {
            if (passes >= kFirstFrame) {
                ShowFrame& frame = frames[passes - kFirstFrame];
                std::memcpy(frame.pixels, headless::frameBuffer(), kPixels);
                std::memcpy(frame.colours, headless::colourTable(), sizeof frame.colours);
            }
        });
        taken = true;
    }
    return frames;
}

// The scale tables and the window's pixels for one window size, as the
// presenter makes them when the layout changes.
struct Window {
    explicit Window(int width, int height)
        : rect(real_pc::fitFourByThree(width, height)), pitch(width),
          pixels(static_cast<size_t>(width) * height), columns(rect.width), rows(rect.height),
          runs(rect.width), scratch(2 * static_cast<size_t>(rect.width))
    {
        real_pc::sampleAxis(kWidth, rect.width, columns.data());
        real_pc::sampleAxis(kHeight, rect.height, rows.data());
        runCount = real_pc::columnRunsOf(columns.data(), rect.width, runs.data());
    }

    ScaleJob job(const uint8_t* indexed, const uint32_t* colours, const bool* changed)
    {
        ScaleJob job;
        job.indexed = indexed;
        job.sourceWidth = kWidth;
        job.colours = colours;
        job.columnRuns = runs.data();
        job.columnRunCount = runCount;
        job.shownWidth = rect.width;
        job.rows = rows.data();
        job.shownHeight = rect.height;
        job.target = pixels.data() + static_cast<size_t>(rect.y) * pitch + rect.x;
        job.targetPitchPixels = pitch;
        job.scratch = scratch.data();
        job.sourceRowChanged = changed;
        return job;
    }

    real_pc::ShownRect rect;
    int pitch;
    std::vector<uint32_t> pixels;
    std::vector<AxisSample> columns;
    std::vector<AxisSample> rows;
    std::vector<ColumnRun> runs;
    int runCount = 0;
    std::vector<uint32_t> scratch;
};

// What SDL_MapRGB gives for the window's XRGB8888 pixels.
void mapColours(const uint8_t (*colours)[3], uint32_t* mapped)
{
    for (int entry = 0; entry < 256; ++entry) {
        mapped[entry] = uint32_t{real_pc::eightBitsOfSixBits(colours[entry][0])} << 16 |
                        uint32_t{real_pc::eightBitsOfSixBits(colours[entry][1])} << 8 |
                        real_pc::eightBitsOfSixBits(colours[entry][2]);
    }
}

void BM_ScaleWholePicture(benchmark::State& state)
{
    const ShowFrame* frames = twoFrames();
    Window window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    uint32_t mapped[256];
    mapColours(frames[0].colours, mapped);
    {
        bench::NoAllocationWatch watch(state);
        for (auto _ : state) {
            real_pc::scaleIndexedPicture(window.job(frames[0].pixels, mapped, nullptr));
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(window.pixels.data());
}
BENCHMARK(BM_ScaleWholePicture)
    ->ArgNames({"width", "height"})
    ->Args({960, 720})
    ->Args({1920, 1200})
    ->Unit(benchmark::kMicrosecond);

// The frames alternate, so every pass sees the changes of one real frame.
void BM_PresentChangedRows(benchmark::State& state)
{
    const ShowFrame* frames = twoFrames();
    Window window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    uint32_t mapped[256];
    uint32_t previousMapped[256];
    uint8_t previousIndexed[kPixels];
    bool changed[kHeight];
    mapColours(frames[1].colours, previousMapped);
    std::memcpy(previousIndexed, frames[1].pixels, kPixels);
    int next = 0;
    int64_t rowsChanged = 0;
    {
        bench::NoAllocationWatch watch(state);
        for (auto _ : state) {
            const ShowFrame& frame = frames[next];
            mapColours(frame.colours, mapped);
            real_pc::findChangedRows(frame.pixels, previousIndexed, kWidth, kHeight, mapped,
                                     previousMapped, changed);
            std::memcpy(previousIndexed, frame.pixels, kPixels);
            std::memcpy(previousMapped, mapped, sizeof mapped);
            real_pc::scaleIndexedPicture(window.job(frame.pixels, mapped, changed));
            benchmark::ClobberMemory();
            for (bool rowChanged : changed) {
                rowsChanged += rowChanged ? 1 : 0;
            }
            next ^= 1;
        }
    }
    state.counters["source_rows_changed"] =
        benchmark::Counter(static_cast<double>(rowsChanged), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(window.pixels.data());
}
BENCHMARK(BM_PresentChangedRows)
    ->ArgNames({"width", "height"})
    ->Args({960, 720})
    ->Args({1920, 1200})
    ->Unit(benchmark::kMicrosecond);

} // namespace
