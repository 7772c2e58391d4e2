// What a listener hears at the music's joins, in figures: how far under its
// block the last 10 ms of the block lie, where the sound of a block begins,
// and how far a moment lies from the beat's grid. The analysis tool beside
// this file and the music's tests measure with the same rules.
#pragma once

#include <cstddef>
#include <cstdint>

namespace music_joins {

// The stretch at a block's end that must have died away: the tail of the
// last notes ends before it, and the gap follows it.
constexpr double kTailSeconds = 0.010;
// The tail is quiet at this many dB under the block's own level.
constexpr double kQuietTailDb = 40;

// The RMS of samples [from, to) as a fraction of full scale (32768).
double rmsOf(const int16_t* samples, size_t from, size_t to);

// The RMS of a block's last kTailSeconds against the RMS of the whole
// block, in dB: -40 is 40 dB under. A tail of exact silence gives minus
// infinity.
double tailUnderBlockDb(const int16_t* samples, size_t count, uint32_t rateHz);

// The first sample at -42 dBFS or louder (magnitude 256, one step of 8-bit
// sound): where a listener hears the block begin. count when there is none.
size_t firstSound(const int16_t* samples, size_t count);

// How far t lies after the nearest line of a grid of lines every beat from
// origin, negative before it; all in the same unit.
double offGrid(double t, double origin, double beat);

} // namespace music_joins
