// The real PC's command line: what runs, what only prints, and what is an
// error of use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/real/real_pc_options.h"

namespace {

using real_pc::OptionsOutcome;
using real_pc::ParsedOptions;
using real_pc::parseRealPcOptions;
using real_pc::PresenterChoice;

ParsedOptions parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "intro");
    return parseRealPcOptions(static_cast<int>(arguments.size()), arguments.data());
}

struct RunCase {
    std::vector<const char*> arguments;
    bool fullScreen;
    int scale;
    bool squarePixels;
    PresenterChoice presenter = PresenterChoice::automatic;
};

TEST(RealPcOptions, OptionsThatRunSetTheWindow)
{
    const RunCase cases[] = {
        {{}, false, 3, false},
        {{"--fullscreen"}, true, 3, false},
        {{"--scale", "1"}, false, 1, false},
        {{"--scale=16"}, false, 16, false},
        {{"--no-aspect", "--scale", "2", "--fullscreen"}, true, 2, true},
        {{"--scale", "2", "--scale", "5"}, false, 5, false},
        {{"--presenter", "hardware"}, false, 3, false, PresenterChoice::hardware},
        {{"--presenter=software", "--scale=2"}, false, 2, false, PresenterChoice::software},
        {{"--presenter", "software", "--presenter", "auto"}, false, 3, false},
    };
    for (const RunCase& c : cases) {
        const ParsedOptions parsed = parse(c.arguments);
        const std::string shown = testing::PrintToString(c.arguments);
        ASSERT_EQ(parsed.outcome, OptionsOutcome::run) << shown;
        EXPECT_EQ(parsed.options.fullScreen, c.fullScreen) << shown;
        EXPECT_EQ(parsed.options.scale, c.scale) << shown;
        EXPECT_EQ(parsed.options.squarePixels, c.squarePixels) << shown;
        EXPECT_EQ(parsed.options.presenter, c.presenter) << shown;
    }
}

TEST(RealPcOptions, HelpAndVersionWinOverWhatFollows)
{
    EXPECT_EQ(parse({"--help"}).outcome, OptionsOutcome::help);
    EXPECT_EQ(parse({"--fullscreen", "-h", "--bogus"}).outcome, OptionsOutcome::help);
    EXPECT_EQ(parse({"--version", "--scale", "0"}).outcome, OptionsOutcome::version);
    // A wrong argument before them is still wrong.
    EXPECT_EQ(parse({"--bogus", "--help"}).outcome, OptionsOutcome::usageError);
}

struct ErrorCase {
    std::vector<const char*> arguments;
    std::string argument; // the one the message names
};

TEST(RealPcOptions, WrongArgumentsAreUsageErrorsThatNameThem)
{
    const ErrorCase cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"--fullscreen=yes"}, "--fullscreen=yes"},
        {{"music"}, "music"},
        {{"--scale"}, "--scale"},
        {{"--scale", "0"}, "0"},
        {{"--scale", "17"}, "17"},
        {{"--scale", "-2"}, "-2"},
        {{"--scale", "2x"}, "2x"},
        {{"--scale="}, ""},
        {{"--scalex=2"}, "--scalex=2"},
        {{"--presenter"}, "--presenter"},
        {{"--presenter", "gpu"}, "gpu"},
        {{"--presenter", "Hardware"}, "Hardware"},
        {{"--presenter="}, ""},
        {{"--presenter", "--fullscreen"}, "--fullscreen"},
    };
    for (const ErrorCase& c : cases) {
        const ParsedOptions parsed = parse(c.arguments);
        const std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.outcome, OptionsOutcome::usageError) << shown;
        EXPECT_EQ(std::string(parsed.argument), c.argument) << shown;
        EXPECT_FALSE(parsed.problem.empty()) << shown;
    }
}

} // namespace
