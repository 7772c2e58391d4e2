// The rate the music plays at, and the display's frame, which paces the
// sequencer that starts each block.
#pragma once

#include <cstdint>

#include "platform/machine/refresh_timing.h"
#include "sound/music.h"

namespace music {

// 8-bit sound at time constant 165: 1,000,000 / (256 - 165) Hz, as the
// driver rounds it.
constexpr uint8_t kTimeConstant = 165;
constexpr uint32_t kMusicRateHz = 1000000u / (256u - kTimeConstant);

constexpr double kFrameSeconds = refresh_timing::kRefreshSeconds;

// A block is followed at the first frame after it has been heard, so a
// block lasts a whole number of frames, and so does the beat: 26 frames,
// about 162 beats a minute, four to a bar.
constexpr int kFramesPerBeat = 26;
constexpr int kBeatsPerBar = 4;
constexpr int kFramesPerBar = kFramesPerBeat * kBeatsPerBar;
constexpr double kBarSamples = kFramesPerBar * kFrameSeconds * kMusicRateHz;
constexpr double kStepSamples = kBarSamples / 16;
// The tracker's tick: six to a step.
constexpr double kTickSamples = kStepSamples / 6;

// Bars in each block: the verse and the chorus four each, the turnaround
// two.
constexpr int kBlockBars[kMusicBlockCount] = {4, 4, 2};
constexpr int kBlockFrames[kMusicBlockCount] = {
    kBlockBars[0] * kFramesPerBar, kBlockBars[1] * kFramesPerBar, kBlockBars[2] * kFramesPerBar};

// Frames in one pass of the play order: 40 bars, 4,160 frames (59.4 s).
constexpr int onePassFrames()
{
    int frames = 0;
    for (int entry = 1; entry <= PlaySequence[0]; ++entry) {
        frames += kBlockFrames[PlaySequence[entry]];
    }
    return frames;
}
constexpr int kOnePassFrames = onePassFrames();
static_assert(kOnePassFrames == 4160);

} // namespace music
