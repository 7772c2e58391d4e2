// Start-up's costs on the headless PC: the glyph capture through the display
// ROM, the screen composition with the picture file, and a whole run from
// program start through one frame to the farewell screen, without and with
// the music loaded. Start-up runs once; these say whether it could matter.
#include <benchmark/benchmark.h>

#include "bench/support/show_run.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "screen/compose_screen.h"
#include "screen/glyph_table.h"

namespace {

// The mode set clears the screen the capture draws into, so it is part of
// each capture.
void BM_CaptureGlyphs(benchmark::State& state)
{
    headless::powerOn();
    consoleInit();
    for (auto _ : state) {
        setVideoMode(kModeGraphics320x200);
        consoleUseDisplayRom();
        captureGlyphs();
    }
    benchmark::DoNotOptimize(GlyphTable);
}
BENCHMARK(BM_CaptureGlyphs)->Unit(benchmark::kMicrosecond);

void BM_ComposeScreen(benchmark::State& state)
{
    bench::enterRunFolder();
    headless::powerOn();
    setVideoMode(kModeGraphics320x200);
    for (auto _ : state) {
        composeScreen();
    }
    benchmark::DoNotOptimize(headless::frameBuffer());
}
BENCHMARK(BM_ComposeScreen)->Unit(benchmark::kMicrosecond);

// Arg 0: no card; 1: the card at its defaults, so the three blocks are read.
void BM_RunOfOneFrame(benchmark::State& state)
{
    const bool withSound = state.range(0) != 0;
    for (auto _ : state) {
        bench::runShow(withSound ? "\r\r\r" : "n", 1);
    }
}
BENCHMARK(BM_RunOfOneFrame)->ArgName("sound")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
