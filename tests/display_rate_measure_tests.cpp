// The display-rate measurement over recorded series of refresh times: what
// a display at a steady rate, at 59.94 Hz, with a refresh missed, behind a
// hidden page's gap, or presents that wait for nothing, measure to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/machine/display_rate_measure.h"
#include "platform/machine/presenting_rate.h"

namespace {

using presenting_schedule::Rate;

// Refresh times in nanoseconds.
using Series = std::vector<uint64_t>;

// `seconds` of refreshes at `hertz` from `start`, each moved by `wobble(i)`
// nanoseconds, leaving out those `missed` says.
Series refreshes(double hertz, double seconds, uint64_t start = 1'000'000,
                 const std::function<double(int)>& wobble = nullptr,
                 const std::function<bool(int)>& missed = nullptr)
{
    Series times;
    for (int i = 0; i < hertz * seconds; ++i) {
        if (missed && missed(i)) {
            continue;
        }
        const double at = static_cast<double>(start) + i * 1e9 / hertz + (wobble ? wobble(i) : 0);
        times.push_back(static_cast<uint64_t>(at));
    }
    return times;
}

Series then(Series first, const Series& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A page's times: off the grid by up to 0.15 ms and cut to 0.1 ms.
double pageWobble(int i)
{
    return 150'000 * std::sin(i * 2.3);
}

Series coarsened(Series times)
{
    for (uint64_t& time : times) {
        time -= time % 100'000;
    }
    return times;
}

// Presents that wait for nothing: as the frames come, 0.2 to 3 ms apart.
Series unpaced(double seconds)
{
    Series times;
    uint64_t at = 0;
    for (uint32_t i = 0; at < seconds * 1e9; ++i) {
        at += 200'000 + (i * 2654435761u) % 2'800'000;
        times.push_back(at);
    }
    return times;
}

struct Row {
    const char* name;
    Rate reported;
    Series times;
    double hertz; // 0: nothing measured
    int measures; // how many times the rate changed
};

TEST(DisplayRateMeasure, MeasuresRecordedSeries)
{
    const uint64_t gapEnd = 5'000'000'000;
    const Row rows[] = {
        {"steady 60 Hz", {60, 1}, refreshes(60, 1.2), 60, 1},
        {"steady 60 Hz, no report", display_rate::kNoRate, refreshes(60, 1.2), 60, 1},
        {"59.94 Hz where the mode says 60",
         {60, 1},
         refreshes(60000.0 / 1001, 1.2),
         60000.0 / 1001,
         1},
        {"59.94 Hz, no report", display_rate::kNoRate, refreshes(60000.0 / 1001, 1.2),
         60000.0 / 1001, 1},
        {"a page's 60 Hz, off the grid and coarsened", display_rate::kNoRate,
         coarsened(refreshes(60, 1.2, 1'000'000, pageWobble)), 60, 1},
        {"a page's 59.94 Hz, off the grid and coarsened", display_rate::kNoRate,
         coarsened(refreshes(60000.0 / 1001, 1.2, 1'000'000, pageWobble)), 60000.0 / 1001, 1},
        {"a dropped frame",
         {60, 1},
         refreshes(60, 1.2, 0, nullptr, [](int i) { return i == 30; }),
         60,
         1},
        {"three frames dropped at once", display_rate::kNoRate,
         refreshes(144, 1.2, 0, nullptr, [](int i) { return i >= 50 && i < 53; }), 144, 1},
        {"a hidden page's gap between two displays", display_rate::kNoRate,
         then(refreshes(60, 0.8), refreshes(75, 1.2, gapEnd)), 75, 1},
        {"presents that wait for nothing", display_rate::kNoRate, unpaced(3), 0, 0},
        {"presents that wait for nothing, with a report", {60, 1}, unpaced(3), 0, 0},
        {"steady, but far from the mode's report", {60, 1}, refreshes(75, 1.2), 0, 0},
        {"too few refreshes in a second", display_rate::kNoRate, refreshes(15, 3), 0, 0},
        {"another display, no gap", display_rate::kNoRate,
         then(refreshes(60, 1.1), refreshes(144, 2.2, 1'100'000'000)), 144, 2},
        {"a wobble of 1%: the same display", display_rate::kNoRate,
         then(refreshes(60, 1.1), refreshes(60.6, 2.2, 1'100'000'000)), 60, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        display_rate::Measure measure;
        measure.restart(row.reported);
        int measures = 0;
        for (const uint64_t time : row.times) {
            const Rate before = measure.measured();
            measure.refreshSeen(time);
            measures += measure.measured().refreshes != before.refreshes ||
                                measure.measured().seconds != before.seconds
                            ? 1
                            : 0;
        }
        EXPECT_EQ(measures, row.measures);
        if (row.hertz == 0) {
            EXPECT_EQ(measure.measured().refreshes, 0U);
            continue;
        }
        ASSERT_NE(measure.measured().refreshes, 0U);
        EXPECT_NEAR(presenting_schedule::hertz(measure.measured()), row.hertz, 0.002);
        if (row.hertz == std::round(row.hertz)) {
            // A whole rate is that rate exactly: the schedule moves the
            // show one refresh every refresh, never drifting off.
            EXPECT_EQ(measure.measured().seconds, 1U);
        }
    }
}

// The owner, told a choice and its display, gives the retrace clock the
// rate they make, and counts each change once.
TEST(PresentingRate, GivesTheRateTheChoiceAndTheDisplayMake)
{
    using presenting_schedule::RateChoice;
    presenting_rate::reset();
    EXPECT_EQ(presenting_rate::displayKnown(), presenting_rate::DisplayKnown::nothing);
    presenting_rate::choose({RateChoice::display, {}});
    EXPECT_EQ(presenting_schedule::hertz(presenting_rate::emulated()), 60) << "taken for 60 Hz";
    uint64_t changes = presenting_rate::emulatedChanges();
    presenting_rate::displayReported({144, 1});
    EXPECT_EQ(presenting_schedule::hertz(presenting_rate::emulated()), 72);
    EXPECT_EQ(presenting_rate::emulatedChanges(), ++changes);
    for (const uint64_t time : refreshes(60000.0 / 1001, 1.2)) {
        presenting_rate::displayRefreshSeen(time);
    }
    EXPECT_EQ(presenting_rate::displayRate().refreshes, 144U) << "75 Hz is no measure of 144";
    presenting_rate::displayReported({60, 1});
    ++changes;
    for (const uint64_t time : refreshes(60000.0 / 1001, 1.2)) {
        presenting_rate::displayRefreshSeen(time);
    }
    EXPECT_EQ(presenting_rate::displayKnown(), presenting_rate::DisplayKnown::measured);
    EXPECT_NEAR(presenting_schedule::hertz(presenting_rate::emulated()), 59.94, 0.001);
    EXPECT_EQ(presenting_rate::emulatedChanges(), ++changes);
    presenting_rate::choose({RateChoice::vga, {}});
    EXPECT_EQ(presenting_rate::emulated().refreshes, presenting_schedule::kVgaRate.refreshes);
    presenting_rate::reset();
}

} // namespace
