// One frame's own work, without the retrace wait: the palette animation, the
// upload of the animated entries and the scroll step, on the headless PC in
// mode 13h, with the raster bars at full size and the blues fully revealed.
// Nothing here allocates; the loop only moves the counter on.
#include <benchmark/benchmark.h>
#include <cstdint>

#include "palette/animate_palette.h"
#include "palette/palette_buffer.h"
#include "platform/headless/headless.h"
#include "platform/pc.h"
#include "screen/glyph_table.h"
#include "screen/scroller.h"
#include "vocabulary/frame_state.h"

namespace {

void setUpShow()
{
    headless::powerOn();
    consoleInit();
    setVideoMode(kModeGraphics320x200);
    consoleUseDisplayRom();
    captureGlyphs();
    clearPaletteBuffer();
    uploadPalette();
    resetFrameState();
    barSize = 19;
    revealLimit = 170;
}

// The counter runs on as in the show, but stays below the wrap so that the
// state remains that of a revealed show.
void nextFrame()
{
    frameCounter = frameCounter == 32767 ? int16_t{170} : static_cast<int16_t>(frameCounter + 1);
    barRow = static_cast<int16_t>(barRow % 28 + 1);
}

void BM_FrameStepWork(benchmark::State& state)
{
    setUpShow();
    for (auto _ : state) {
        animatePalette();
        uploadAnimatedPalette();
        scrollStep();
        nextFrame();
    }
    benchmark::DoNotOptimize(headless::colourTable());
    benchmark::DoNotOptimize(headless::frameBuffer());
}
BENCHMARK(BM_FrameStepWork);

// The three parts alone, to see where a frame's time goes.
void BM_AnimatePalette(benchmark::State& state)
{
    setUpShow();
    for (auto _ : state) {
        animatePalette();
        benchmark::DoNotOptimize(PaletteBuffer);
        nextFrame();
    }
}
BENCHMARK(BM_AnimatePalette);

void BM_UploadAnimatedPalette(benchmark::State& state)
{
    setUpShow();
    animatePalette();
    for (auto _ : state) {
        uploadAnimatedPalette();
    }
    benchmark::DoNotOptimize(headless::colourTable());
}
BENCHMARK(BM_UploadAnimatedPalette);

void BM_ScrollStep(benchmark::State& state)
{
    setUpShow();
    for (auto _ : state) {
        scrollStep();
        nextFrame();
    }
    benchmark::DoNotOptimize(headless::frameBuffer());
}
BENCHMARK(BM_ScrollStep);

} // namespace
