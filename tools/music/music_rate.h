// The rate the music plays at, and the display's frame, which paces the
// sequencer that starts each block.
#pragma once

#include <cstdint>

#include "platform/machine/refresh_timing.h"

namespace music {

// 8-bit sound at time constant 165: 1,000,000 / (256 - 165) Hz, as the
// driver rounds it.
constexpr uint8_t kTimeConstant = 165;
constexpr uint32_t kMusicRateHz = 1000000u / (256u - kTimeConstant);

constexpr double kFrameSeconds = refresh_timing::kRefreshSeconds;

// A block is followed at the first frame after it has been heard, so a bar
// lasts a whole number of frames: 130 frames, about 129 beats a minute.
constexpr int kFramesPerBar = 130;
constexpr int kBeatsPerBar = 4;
constexpr double kBarSamples = kFramesPerBar * kFrameSeconds * kMusicRateHz;
constexpr double kStepSamples = kBarSamples / 16;
// The tracker's tick: six to a step.
constexpr double kTickSamples = kStepSamples / 6;

} // namespace music
