// The presenting schedule: the emulated rate each choice gives on the usual
// displays, how many refreshes each host refresh moves the show on, and the
// show's speed; and the rate as a viewer writes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "platform/machine/presenting_schedule.h"
#include "platform/machine/rate_text.h"

namespace {

using presenting_schedule::Rate;
using presenting_schedule::RateChoice;
using presenting_schedule::RateSetting;

// The number counts only when the choice is number, so vga and display leave it empty. The parser
// tests also compare it for those two names.
constexpr RateSetting kVga{RateChoice::vga, {}};
constexpr RateSetting kDisplay{RateChoice::display, {}};
constexpr RateSetting k60{RateChoice::number, {60, 1}};

// "step:count ..." over 10 s of host refreshes: how often a host refresh
// moved the show on by 0, 1 or 2 refreshes.
std::string stepsOverTenSeconds(Rate display, Rate emulated)
{
    // Multiplying before dividing keeps the fraction of a rate such as 5994/100: 59940 / 100 gives
    // 599 host refreshes, where 5994 / 100 first would give 59 and then 590.
    const uint64_t hostRefreshes = 10 * display.refreshes / display.seconds;
    std::map<uint64_t, int> steps;
    for (uint64_t i = 0; i < hostRefreshes; ++i) {
        // Each count belongs to the difference between two neighbouring positions, so step times
        // count adds up to the refreshes shown in all. For vga at 60 Hz that is 499 + 2 * 101 =
        // 701, against 700.86 refreshes in 10 s. The difference is unsigned: a step backwards
        // would turn up as a huge step in the text.
        ++steps[presenting_schedule::shownRefresh(i + 1, display, emulated) -
                presenting_schedule::shownRefresh(i, display, emulated)];
    }
    // The map is sorted by step and holds only steps that occurred, so the text has one fixed form
    // that the table can spell out: "1:600" has no "0:0" before it.
    std::ostringstream text;
    for (const auto& [step, count] : steps) {
        text << (text.tellp() > 0 ? " " : "") << step << ":" << count;
    }
    return text.str();
}

// One display and choice with what must follow from them. The speed is the emulated rate against
// the vga rate, so 60 Hz gives 60 / 70.086 = 85.6 %.
struct ScheduleRow {
    Rate display;
    RateSetting setting;
    double emulatedHz;
    double speedPercent;
    const char* steps;
};

// At 60 Hz, vga doubles about 10 of the 70 steps a second (the 2-and-4 px
// scroll); display and a matching number move one refresh every host
// refresh, or one every k, evenly.
const ScheduleRow kTable[] = {
    {{50, 1}, kVga, 70.086, 100.0, "1:299 2:201"},
    {{50, 1}, kDisplay, 50.0, 71.3, "1:500"},
    {{50, 1}, k60, 60.0, 85.6, "1:400 2:100"},
    {{5994, 100}, kVga, 70.086, 100.0, "1:498 2:101"},
    {{5994, 100}, kDisplay, 59.94, 85.5, "1:599"},
    {{5994, 100}, k60, 60.0, 85.6, "1:598 2:1"},
    {{60, 1}, kVga, 70.086, 100.0, "1:499 2:101"},
    {{60, 1}, kDisplay, 60.0, 85.6, "1:600"},
    {{60, 1}, k60, 60.0, 85.6, "1:600"},
    {{75, 1}, kVga, 70.086, 100.0, "0:49 1:701"},
    {{75, 1}, kDisplay, 75.0, 107.0, "1:750"},
    {{75, 1}, k60, 60.0, 85.6, "0:150 1:600"},
    {{85, 1}, kVga, 70.086, 100.0, "0:149 1:701"},
    {{85, 1}, kDisplay, 85.0, 121.3, "1:850"},
    {{85, 1}, k60, 60.0, 85.6, "0:250 1:600"},
    {{100, 1}, kVga, 70.086, 100.0, "0:299 1:701"},
    {{100, 1}, kDisplay, 50.0, 71.3, "0:500 1:500"},
    {{100, 1}, k60, 60.0, 85.6, "0:400 1:600"},
    {{120, 1}, kVga, 70.086, 100.0, "0:499 1:701"},
    {{120, 1}, kDisplay, 60.0, 85.6, "0:600 1:600"},
    {{120, 1}, k60, 60.0, 85.6, "0:600 1:600"},
    {{144, 1}, kVga, 70.086, 100.0, "0:739 1:701"},
    {{144, 1}, kDisplay, 72.0, 102.7, "0:720 1:720"},
    {{144, 1}, k60, 60.0, 85.6, "0:840 1:600"},
    {{165, 1}, kVga, 70.086, 100.0, "0:949 1:701"},
    {{165, 1}, kDisplay, 82.5, 117.7, "0:825 1:825"},
    {{165, 1}, k60, 60.0, 85.6, "0:1050 1:600"},
    {{240, 1}, kVga, 70.086, 100.0, "0:1699 1:701"},
    {{240, 1}, kDisplay, 80.0, 114.1, "0:1600 1:800"},
    {{240, 1}, k60, 60.0, 85.6, "0:1800 1:600"},
};

TEST(PresentingSchedule, EachChoiceOnTheUsualDisplays)
{
    for (const ScheduleRow& row : kTable) {
        const double displayHz = presenting_schedule::hertz(row.display);
        SCOPED_TRACE(testing::Message() << displayHz << " Hz display, choice "
                                        << static_cast<int>(row.setting.choice));
        // In this table display gives the whole division of the host rate that lies nearest to
        // 70.086 Hz: 100 Hz becomes 50 rather than 100, and 240 Hz becomes 80 rather than 60.
        const Rate emulated = presenting_schedule::emulatedRate(row.setting, row.display);
        // The tolerances are half a unit of the last digit in the table: 25.175 MHz over 359200
        // dots is 70.0863 Hz, which the row writes as 70.086.
        EXPECT_NEAR(presenting_schedule::hertz(emulated), row.emulatedHz, 0.0005);
        EXPECT_NEAR(100 * presenting_schedule::showSpeed(emulated), row.speedPercent, 0.05);
        // The left side is a std::string, so this compares the characters and not the pointers.
        EXPECT_EQ(stepsOverTenSeconds(row.display, emulated), row.steps);
    }
}

// With display, every emulated refresh stays for the same k host refreshes,
// from the first on: none is held once more than its neighbours.
TEST(PresentingSchedule, DisplayHoldsEveryRefreshForTheSameHostRefreshes)
{
    // k is how many host refreshes one emulated refresh lasts: 144 Hz with k = 2 runs the show at
    // 72 Hz, 240 Hz with k = 3 at 80 Hz.
    const std::pair<Rate, uint64_t> holds[] = {{{60, 1}, 1},  {{120, 1}, 2}, {{144, 1}, 2},
                                               {{165, 1}, 2}, {{240, 1}, 3}, {{100, 1}, 2}};
    for (const auto& [display, k] : holds) {
        const Rate emulated = presenting_schedule::emulatedRate(kDisplay, display);
        for (uint64_t i = 0; i < 100'000; ++i) {
            // This checks the position itself and not only the step, so the phase counts too. With
            // k = 3, host refreshes 0, 1 and 2 show refresh 0 and host refresh 3 shows refresh 1;
            // rounding to the nearest would move on at 2 already.
            ASSERT_EQ(presenting_schedule::shownRefresh(i, display, emulated), i / k)
                << display.refreshes << " Hz, host refresh " << i;
        }
    }
}

// The vga rate is mode 13h's exactly, so the retrace stays where it was.
TEST(PresentingSchedule, VgaIsTheDotClockOverTheDotsOfARefresh)
{
    constexpr Rate vga = presenting_schedule::kVgaRate;
    // Cross-multiplied, the two fractions compare exactly in integers, whatever terms the rate is
    // kept in. For 125875 refreshes in 1796 seconds both sides are 45,214,300,000.
    EXPECT_EQ(vga.refreshes * refresh_timing::kDotsPerRefresh,
              vga.seconds * refresh_timing::kDotClockHz);
    // Host refreshes at 70.086 Hz each show the next refresh: none doubled
    // over an hour.
    for (uint64_t i = 0; i < 70 * 3600; ++i) {
        // With equal rates the two must cancel exactly; a quotient that fell a hair short and was
        // cut off would show i - 1 and repeat a frame.
        ASSERT_EQ(presenting_schedule::shownRefresh(i, vga, vga), i);
    }
}

TEST(RateText, ReadsTheNamesAndRatesInHz)
{
    // The expected numbers are in lowest terms: 59.94 is 5994/100 and so 2997/50, 70.086 is
    // 70086/1000 and so 35043/500.
    const std::pair<const char*, RateSetting> good[] = {
        {"vga", kVga},
        {"display", kDisplay},
        {"60", k60},
        // Leading zeros, as many as a number may have, up to the longest text.
        {"060", k60},
        {"0060", k60},
        {"00060", k60},
        {"0000000000000000000000000000060", k60},
        {"00059.94", {RateChoice::number, {2997, 50}}},
        {"60.000", k60},
        {"59.94", {RateChoice::number, {2997, 50}}},
        {"70.086", {RateChoice::number, {35043, 500}}},
        {"24", {RateChoice::number, {24, 1}}},
        {"240", {RateChoice::number, {240, 1}}},
    };
    for (const auto& [text, expected] : good) {
        // It starts with a number that no row expects, so a rate left unwritten shows up.
        RateSetting setting{RateChoice::vga, {1, 1}};
        ASSERT_TRUE(rate_text::readRate(text, setting)) << text;
        EXPECT_EQ(setting.choice, expected.choice) << text;
        // Numerator and denominator are compared separately, so an equal rate in other terms, such
        // as 5994/100, would fail.
        EXPECT_EQ(setting.number.refreshes, expected.number.refreshes) << text;
        EXPECT_EQ(setting.number.seconds, expected.number.seconds) << text;
    }
}

TEST(RateText, RefusesWhatIsNoRateToShowAt)
{
    // 23.999 and 240.001 lie just outside the accepted ends 24 and 240, and 60.0001 has one
    // decimal more than the three that are read. Names must match in case and in full, hence "VGA"
    // and "displays".
    for (const char* text : {"",
                             "0",
                             "-60",
                             "+60",
                             "NaN",
                             "nan",
                             "inf",
                             "1000",
                             "23.999",
                             "240.001",
                             "6e1",
                             "60.",
                             ".5",
                             "60.0001",
                             "60Hz",
                             " 60",
                             "VGA",
                             "displays",
                             "99999999999999999999",
                             "00",
                             "0024.0001",
                             "00000000000000000000000000000060"}) {
        RateSetting setting = k60;
        EXPECT_FALSE(rate_text::readRate(text, setting)) << '"' << text << '"';
        // A refused text must not switch the choice to one of the names.
        EXPECT_EQ(setting.choice, RateChoice::number) << text;
    }
}

TEST(RateText, TellsTheViewerTheRateAndTheSpeed)
{
    // The Hz shown with display is the screen's, but the speed is the show's: at 144 Hz the show
    // runs at 72 Hz, 72 / 70.086 = 103 %. With a number or vga the screen does not enter the text.
    const std::tuple<RateSetting, Rate, const char*> rows[] = {
        {kVga, {60, 1}, "exact (70.086 Hz)"},
        {kDisplay, {60, 1}, "smooth, 60 Hz screen, 86% speed"},
        {kDisplay, {144, 1}, "smooth, 144 Hz screen, 103% speed"},
        {kDisplay, {5994, 100}, "smooth, 59.94 Hz screen, 86% speed"},
        {kDisplay, {165, 1}, "smooth, 165 Hz screen, 118% speed"},
        {k60, {144, 1}, "60 Hz, 86% speed"},
        {{RateChoice::number, {165, 2}}, {60, 1}, "82.5 Hz, 118% speed"},
        {{RateChoice::number, {24, 1}}, {60, 1}, "24 Hz, 34% speed"},
    };
    for (const auto& [setting, display, expected] : rows) {
        char line[80];
        rate_text::describeRate(line, sizeof line, setting, display);
        EXPECT_STREQ(line, expected);
    }
    char line[96];
    // The last argument says whether the display's rate is known; the calls above leave it out and
    // get the wording for a known one.
    rate_text::describeRate(line, sizeof line, kDisplay, {60, 1}, false);
    EXPECT_STREQ(line, "smooth, a screen that reports no rate taken for 60 Hz, 86% speed");
}

// The line in the terminal when the show starts, and the one of --help:
// what the rate gives on the display, and never a display's rate that was
// neither reported nor measured.
TEST(RateText, SaysWhatTheRateGivesOnTheDisplay)
{
    // The bool tells whether the display's rate is known. If so, the wording depends on whether
    // the display's rate is a whole multiple of the show's: 144 / 72 = 2 is even, 75 / 60 is not.
    // If not, nothing is said about evenness, even where 60 on an assumed 60 would divide.
    const std::tuple<RateSetting, Rate, bool, const char*> rows[] = {
        {k60, {60, 1}, true, "the show at 60 Hz, one frame every refresh, 86% speed"},
        {kDisplay, {60, 1}, true, "the show at 60 Hz, one frame every refresh, 86% speed"},
        {kDisplay, {60000, 1001}, true, "the show at 59.94 Hz, one frame every refresh, 86% speed"},
        {kDisplay,
         {144, 1},
         true,
         "the show at 72 Hz, one frame every 2 refreshes of this 144 Hz display, 103% speed"},
        {kVga,
         {60, 1},
         true,
         "the show at 70.086 Hz, 100% speed: this 60 Hz display shows some frames twice or never"},
        {k60,
         {75, 1},
         true,
         "the show at 60 Hz, 86% speed: this 75 Hz display shows some frames twice or never"},
        {k60, {60, 1}, false, "the show at 60 Hz, 86% speed: the display reports no rate"},
        {kVga, {60, 1}, false, "the show at 70.086 Hz, 100% speed: the display reports no rate"},
        {kDisplay,
         {60, 1},
         false,
         "the show at 60 Hz, 86% speed: the display reports no rate, and display takes it for "
         "60 Hz"},
    };
    for (const auto& [setting, display, known, expected] : rows) {
        char line[128];
        rate_text::describeShow(line, sizeof line, setting, display, known);
        EXPECT_STREQ(line, expected);
    }
    char help[160];
    // This text takes no setting, as it is always about the display choice: 75 / 70.086 gives the
    // 107 %.
    rate_text::describeDisplayChoice(help, sizeof help, {75, 1}, true);
    EXPECT_STREQ(help, "This display runs at 75 Hz: --rate display shows the show at 75 Hz, 107% "
                       "speed.");
    // Here 60 Hz is only the assumed rate, so the text must name it as taken and not as the
    // display's own.
    rate_text::describeDisplayChoice(help, sizeof help, {60, 1}, false);
    EXPECT_STREQ(help, "This display reports no rate: --rate display takes it for 60 Hz and shows "
                       "the show at 60 Hz, 86% speed.");
}

} // namespace
