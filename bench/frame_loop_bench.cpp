// The frame loop as the program runs it, on the headless PC: each pass is a
// frame step (palette work, retrace wait, upload, scroll step, timeline) and,
// with a card, a sequencer tick while the voice driver plays the music. The
// show runs 700 frames (ten seconds) per iteration; the time per frame is
// the iteration's time over its frames, start-up and shutdown included but
// small (see BM_RunOfOneFrame). Allocations are counted from the end of the
// first pass to the end of the last, so over the frame loop alone: there
// must be none. The headless PC's recorder of the sound heard keeps its
// storage from run to run, so one run before the timed ones grows it to its
// size and what is counted is the program's own.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/allocation_count.h"
#include "bench/support/show_run.h"

namespace {

constexpr uint32_t kFrames = 700;

void BM_FrameLoop(benchmark::State& state)
{
    const bool withSound = state.range(0) != 0;
    const char* keys = withSound ? "\r\r\r" : "n";
    bench::runShow(keys, kFrames);
    uint64_t frameLoopAllocations = 0;
    for (auto _ : state) {
        uint64_t atFirstPass = 0;
        bench::runShow(keys, kFrames, [&](uint32_t passes) {
            if (passes == 1) {
                atFirstPass = bench::allocationsSoFar();
            } else if (passes == kFrames) {
                frameLoopAllocations += bench::allocationsSoFar() - atFirstPass;
            }
        });
    }
    // Seconds per frame: the rate of frames, inverted.
    state.counters["frame_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    bench::reportAllocations(state, frameLoopAllocations);
}
BENCHMARK(BM_FrameLoop)->ArgName("sound")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
