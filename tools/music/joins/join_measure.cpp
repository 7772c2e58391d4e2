/*
 * Measures levels and beat offsets from plain sample arrays and times, keeping no state between
 * calls.
 */
#include "join_measure.h"

#include <cmath>
#include <limits>

namespace music_joins {

double rmsOf(const int16_t* samples, size_t from, size_t to)
{
    if (to <= from) {
        return 0;
    }
    double squares = 0;
    for (size_t i = from; i < to; ++i) {
        const double value = samples[i] / 32768.0;
        squares += value * value;
    }
    return std::sqrt(squares / static_cast<double>(to - from));
}

double tailUnderBlockDb(const int16_t* samples, size_t count, uint32_t rateHz)
{
    const auto tail = static_cast<size_t>(std::lround(kTailSeconds * rateHz));
    const double block = rmsOf(samples, 0, count);
    // A block shorter than the tail is measured whole, giving 0 dB unless silent.
    const double last = rmsOf(samples, count > tail ? count - tail : 0, count);
    // Also catches an empty block; past here the block's RMS, which includes the tail, is above
    // zero.
    if (last == 0) {
        return -std::numeric_limits<double>::infinity();
    }
    return 20 * std::log10(last / block);
}

size_t firstSound(const int16_t* samples, size_t count)
{
    size_t first = 0;
    while (first < count && std::abs(samples[first]) < 256) {
        ++first;
    }
    return first;
}

double offGrid(double t, double origin, double beat)
{
    const double beats = (t - origin) / beat;
    // With origin 0 and beat 0.5, t = 1.3 is 2.6 beats, nearest 3, so -0.2.
    return (beats - std::round(beats)) * beat;
}

} // namespace music_joins
