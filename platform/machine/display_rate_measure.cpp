// A second of intervals at a time: the median, the share near it, and the
// period as the line that best fits the refreshes' times, each counted as
// the whole number of periods it came after the last: a single time a
// little off moves the line far less than it would move the span from the
// first to the last.
#include "platform/machine/display_rate_measure.h"

#include <algorithm>
#include <cmath>

namespace display_rate {
namespace {

constexpr uint64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr uint64_t kWindowNanoseconds = kNanosecondsPerSecond;
constexpr uint64_t kLongestInterval = kNanosecondsPerSecond / 10;
constexpr size_t kFewestIntervals = 20;
// Four in five intervals within 1/50 of the median, or half a millisecond.
constexpr uint64_t kSteadyShare = 50;
constexpr uint64_t kSteadyNanoseconds = 500'000;
constexpr size_t kFirstGuessIntervals = 1;
constexpr double kGuessNearWhole = 0.01;
constexpr double kSameFigure = 1.0 / 2000;
constexpr double kLargestDisagreement = 0.01;
constexpr double kNewDisplay = 0.03;

double offBy(Rate rate, Rate against)
{
    return presenting_schedule::hertz(rate) / presenting_schedule::hertz(against) - 1;
}

bool within(double off, double share)
{
    return off <= share && off >= -share;
}

} // namespace

void Measure::restart(Rate reported)
{
    reported_ = reported;
    measured_ = kNoRate;
    guessed_ = kNoRate;
    nextGuessAt_ = kFirstGuessIntervals;
    count_ = 0;
    anySeen_ = false;
}

uint64_t Measure::medianInterval() const
{
    uint64_t sorted[kMostIntervals];
    std::copy(intervals_, intervals_ + count_, sorted);
    std::nth_element(sorted, sorted + count_ / 2, sorted + count_);
    return sorted[count_ / 2];
}

bool Measure::guess()
{
    nextGuessAt_ *= 2;
    const uint64_t median = medianInterval();
    if (median == 0) {
        return false;
    }
    Rate guessed = presenting_schedule::lowestTerms({kNanosecondsPerSecond, median});
    const Rate whole{static_cast<uint64_t>(std::lround(presenting_schedule::hertz(guessed))), 1};
    if (whole.refreshes > 0 && within(offBy(guessed, whole), kGuessNearWhole)) {
        guessed = whole;
    }
    const bool changed =
        guessed.refreshes != guessed_.refreshes || guessed.seconds != guessed_.seconds;
    guessed_ = guessed;
    return changed;
}

bool Measure::refreshSeen(uint64_t nanoseconds)
{
    if (!anySeen_ || nanoseconds < last_ || nanoseconds - last_ > kLongestInterval) {
        anySeen_ = true;
        last_ = nanoseconds;
        windowStart_ = nanoseconds;
        count_ = 0;
        nextGuessAt_ = kFirstGuessIntervals;
        return false;
    }
    intervals_[count_++] = nanoseconds - last_;
    last_ = nanoseconds;
    if (nanoseconds - windowStart_ < kWindowNanoseconds && count_ < kMostIntervals) {
        return measured_.refreshes == 0 && reported_.refreshes == 0 && count_ == nextGuessAt_ &&
               guess();
    }
    const bool changed = count_ > kFewestIntervals && measureWindow();
    windowStart_ = nanoseconds;
    count_ = 0;
    nextGuessAt_ = kFirstGuessIntervals;
    return changed;
}

bool Measure::measureWindow()
{
    const uint64_t median = medianInterval();
    if (median == 0) {
        return false;
    }
    size_t steady = 0;
    for (size_t i = 0; i < count_; ++i) {
        const uint64_t off =
            intervals_[i] > median ? intervals_[i] - median : median - intervals_[i];
        steady += off * kSteadyShare <= median || off <= kSteadyNanoseconds ? 1 : 0;
    }
    if (steady * 5 < count_ * 4) {
        return false;
    }
    // Refresh k at time t: the least-squares line through each run of
    // intervals near a whole number of medians, all runs at one slope. An
    // interval that is none (the refreshes of another display, a present
    // that waited for nothing) ends a run, so that no count of refreshes is
    // guessed across it.
    double sumKK = 0, sumKT = 0;
    double runCount = 1, runK = 0, runT = 0, runKK = 0, runKT = 0;
    double refresh = 0, time = 0;
    const auto endRun = [&] {
        sumKK += runKK - runK * runK / runCount;
        sumKT += runKT - runK * runT / runCount;
        runCount = 1;
        runK = runT = runKK = runKT = refresh = time = 0;
    };
    for (size_t i = 0; i < count_; ++i) {
        const uint64_t interval = intervals_[i];
        const uint64_t whole = std::max<uint64_t>(1, (interval + median / 2) / median);
        const uint64_t near = whole * median;
        const uint64_t off = interval > near ? interval - near : near - interval;
        if (off * kSteadyShare > near && off > kSteadyNanoseconds) {
            endRun();
            continue;
        }
        refresh += static_cast<double>(whole);
        time += static_cast<double>(interval);
        runCount += 1;
        runK += refresh;
        runT += time;
        runKK += refresh * refresh;
        runKT += refresh * time;
    }
    endRun();
    if (sumKK <= 0) {
        return false;
    }
    const double periodNanoseconds = sumKT / sumKK;
    // The period to the picosecond.
    constexpr double kPicosecondsPerNanosecond = 1000;
    Rate found = presenting_schedule::lowestTerms(
        {kNanosecondsPerSecond * static_cast<uint64_t>(kPicosecondsPerNanosecond),
         static_cast<uint64_t>(std::llround(periodNanoseconds * kPicosecondsPerNanosecond))});
    if (reported_.refreshes != 0) {
        const double off = offBy(found, reported_);
        if (!within(off, kLargestDisagreement)) {
            return false;
        }
        if (within(off, kSameFigure)) {
            found = reported_;
        }
    } else {
        const double hertz = presenting_schedule::hertz(found);
        const Rate whole{static_cast<uint64_t>(std::lround(hertz)), 1};
        if (whole.refreshes > 0 && within(offBy(found, whole), kSameFigure)) {
            found = whole;
        }
    }
    if (measured_.refreshes != 0 && within(offBy(found, measured_), kNewDisplay)) {
        return false;
    }
    measured_ = found;
    return true;
}

} // namespace display_rate
