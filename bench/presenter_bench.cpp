// The real PC's processor presenter turning the indexed screen into the
// window's 32-bit pixels (platform/desktop/software_scaler.h), over
// frames of the show as the headless PC draws them:
//
// - the whole picture scaled, as after a resize or an uncovering;
// - the frames of three seconds of show, one a pass, as the presenter
//   handles them: colours mapped, the
//   changed span of each source row found against the frame before, only
//   the window pixels that show them drawn, and the rectangles to send
//   worked out; its counters are the rectangles and the share of the
//   picture they cover, what the X server is handed each frame.
//
// Window sizes: the default 960x720 and a 1920x1200 full screen (1600x1200
// shown). Neither path may allocate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/support/allocation_count.h"
#include "bench/support/show_run.h"
#include "platform/desktop/screen_layout.h"
#include "platform/desktop/software_scaler.h"
#include "platform/headless/headless.h"
#include "platform/pictures/pixel_packing.h"
#include "platform/real/display/presenter_changes.h"

namespace {

using desktop::ScaleJob;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kPixels = kWidth * kHeight;
// Well into the show: the blues revealed, the bars moving, text scrolling.
constexpr uint32_t kFirstFrame = 400;

struct ShowFrame {
    uint8_t pixels[kPixels];
    uint8_t colours[256][3];
};

// Three seconds of show from kFirstFrame on, a multiple of three frames
// (the blues move every third), as the presenter is handed them.
constexpr uint32_t kShowFrames = 210;

const ShowFrame* showFrames()
{
    static ShowFrame frames[kShowFrames];
    static bool taken = false;
    if (!taken) {
        bench::runShow("n", kFirstFrame + kShowFrames - 1, [](uint32_t passes) {
            if (passes >= kFirstFrame && passes < kFirstFrame + kShowFrames) {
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
        : rect(desktop::fitFourByThree(width, height)), pitch(width),
          pixels(static_cast<size_t>(width) * height)
    {
        layout.make(kWidth, kHeight, rect.width, rect.height);
    }

    desktop::ScaleJob job(const uint8_t* indexed, const uint32_t* colours,
                          const desktop::ChangedSpan* spans)
    {
        desktop::ScaleJob job =
            layout.job(pixels.data() + static_cast<size_t>(rect.y) * pitch + rect.x, pitch);
        job.indexed = indexed;
        job.colours = colours;
        job.sourceSpans = spans;
        return job;
    }

    desktop::ShownRect rect;
    int pitch;
    std::vector<uint32_t> pixels;
    desktop::ScaleLayout layout;
};

void BM_ScaleWholePicture(benchmark::State& state)
{
    const ShowFrame* frames = showFrames();
    Window window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    uint32_t mapped[256];
    pictures::packColours(frames[0].colours, pictures::kXrgbWords, mapped);
    {
        bench::NoAllocationWatch watch(state);
        for (auto _ : state) {
            desktop::scaleIndexedPicture(window.job(frames[0].pixels, mapped, nullptr));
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

// Each pass presents the next of the show's frames, so that the figures are
// those of the show's own mix of frames; at the end it starts again from the
// first, which is one frame of changes that the show itself never makes.
void BM_PresentChangedRows(benchmark::State& state)
{
    constexpr int kMostBands = 64;
    const ShowFrame* frames = showFrames();
    Window window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    uint32_t mapped[256];
    desktop::ChangedSpan spans[kHeight];
    desktop::ShownRect bands[kMostBands];
    // Made once, as the presenter holds one.
    static real_pc::FrameChanges changes;
    changes.forget();
    pictures::packColours(frames[kShowFrames - 1].colours, pictures::kXrgbWords, mapped);
    changes.find(frames[kShowFrames - 1].pixels, kWidth, kHeight, mapped, spans);
    uint32_t next = 0;
    int64_t bandCount = 0;
    int64_t pixelsSent = 0;
    {
        bench::NoAllocationWatch watch(state);
        for (auto _ : state) {
            const ShowFrame& frame = frames[next];
            pictures::packColours(frame.colours, pictures::kXrgbWords, mapped);
            changes.find(frame.pixels, kWidth, kHeight, mapped, spans);
            const desktop::ScaleJob job = window.job(frame.pixels, mapped, spans);
            desktop::scaleIndexedPicture(job);
            const int count = desktop::drawnBands(job, bands, kMostBands);
            benchmark::ClobberMemory();
            bandCount += count;
            for (int i = 0; i < count; ++i) {
                pixelsSent += int64_t{bands[i].width} * bands[i].height;
            }
            next = next + 1 == kShowFrames ? 0 : next + 1;
        }
    }
    // The floor: the share of source pixels whose colour on the screen
    // really changed from the frame before, over the same frames.
    int64_t pixelsChanged = 0;
    for (uint32_t f = 0; f < kShowFrames; ++f) {
        const ShowFrame& before = frames[f == 0 ? kShowFrames - 1 : f - 1];
        const ShowFrame& after = frames[f];
        for (int i = 0; i < kPixels; ++i) {
            pixelsChanged += std::memcmp(before.colours[before.pixels[i]],
                                         after.colours[after.pixels[i]], 3) != 0
                                 ? 1
                                 : 0;
        }
    }
    state.counters["picture_changed"] =
        static_cast<double>(pixelsChanged) / (double{kPixels} * kShowFrames);
    state.counters["rectangles"] =
        benchmark::Counter(static_cast<double>(bandCount), benchmark::Counter::kAvgIterations);
    state.counters["picture_sent"] =
        benchmark::Counter(static_cast<double>(pixelsSent) /
                               (static_cast<double>(window.rect.width) * window.rect.height),
                           benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(window.pixels.data());
}
BENCHMARK(BM_PresentChangedRows)
    ->ArgNames({"width", "height"})
    ->Args({960, 720})
    ->Args({1920, 1200})
    ->Unit(benchmark::kMicrosecond);

} // namespace
