// The real PC's command line: what runs, what only prints, and what is an
// error of use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/pc_options.h"

namespace {

using desktop::OptionsOutcome;
using desktop::ParsedOptions;
using desktop::parsePcOptions;
using desktop::PresenterChoice;

// Takes the list by value, so each test can pass a braced list and the helper can still add to its
// own copy.
desktop::ParsedOptions parse(std::vector<const char*> arguments)
{
    // The parser is given the list as main would get it, with the program's name in front. Without
    // this the first real argument would stand in the name's place.
    arguments.insert(arguments.begin(), "intro");
    // No null pointer follows the last argument, unlike main's own array, so the count alone marks
    // the end.
    return desktop::parsePcOptions(static_cast<int>(arguments.size()), arguments.data());
}

// One command line that must run, with the window settings it must give. The presenter comes last
// and has a default, so a row that expects automatic can leave it out.
struct RunCase {
    std::vector<const char*> arguments;
    bool fullScreen;
    int scale;
    bool squarePixels;
    desktop::PresenterChoice presenter = desktop::PresenterChoice::automatic;
};

TEST(PcOptions, OptionsThatRunSetTheWindow)
{
    // The first row pins the defaults. The others cover both ends of the scale's range, 1 and 16,
    // a value given as the next argument or after an equals sign, and repeats: the last one wins,
    // so 2 then 5 gives 5, and software then auto ends at automatic.
    const RunCase cases[] = {
        {{}, false, 3, false},
        {{"--fullscreen"}, true, 3, false},
        {{"--scale", "1"}, false, 1, false},
        {{"--scale=16"}, false, 16, false},
        {{"--no-aspect", "--scale", "2", "--fullscreen"}, true, 2, true},
        {{"--scale", "2", "--scale", "5"}, false, 5, false},
        {{"--presenter", "hardware"}, false, 3, false, desktop::PresenterChoice::hardware},
        {{"--presenter=software", "--scale=2"},
         false,
         2,
         false,
         desktop::PresenterChoice::software},
        {{"--presenter", "software", "--presenter", "auto"}, false, 3, false},
    };
    for (const RunCase& c : cases) {
        const desktop::ParsedOptions parsed = parse(c.arguments);
        const std::string shown = testing::PrintToString(c.arguments);
        // A wrong outcome ends the test here, since the options are only worth comparing once the
        // line was accepted.
        ASSERT_EQ(parsed.outcome, desktop::OptionsOutcome::run) << shown;
        EXPECT_EQ(parsed.options.fullScreen, c.fullScreen) << shown;
        EXPECT_EQ(parsed.options.scale, c.scale) << shown;
        EXPECT_EQ(parsed.options.squarePixels, c.squarePixels) << shown;
        EXPECT_EQ(parsed.options.presenter, c.presenter) << shown;
    }
}

TEST(PcOptions, HelpAndVersionWinOverWhatFollows)
{
    // Arguments are taken from left to right and the first that settles the outcome wins, so the
    // unknown option after -h and the scale of 0 after --version go unreported, though each alone
    // is an error.
    EXPECT_EQ(parse({"--help"}).outcome, desktop::OptionsOutcome::help);
    EXPECT_EQ(parse({"--fullscreen", "-h", "--bogus"}).outcome, desktop::OptionsOutcome::help);
    EXPECT_EQ(parse({"--version", "--scale", "0"}).outcome, desktop::OptionsOutcome::version);
    // A wrong argument before them is still wrong.
    EXPECT_EQ(parse({"--bogus", "--help"}).outcome, desktop::OptionsOutcome::usageError);
}

struct ErrorCase {
    std::vector<const char*> arguments;
    // Compared whole, so a change to the wording of a message must be made here too.
    std::string line; // the line before the usage
};

TEST(PcOptions, WrongArgumentsAreUsageErrorsThatSayWhatIsWrong)
{
    // A missing value and a wrong one get different messages: --scale at the end needs a number,
    // while --scale= has its value quoted back. --presenter takes whatever follows as its value,
    // even --fullscreen. An option that takes no value is unknown when given one, and is quoted
    // with it.
    const ErrorCase cases[] = {
        {{"--bogus"}, "intro: unknown option '--bogus'"},
        {{"-x"}, "intro: unknown option '-x'"},
        {{"--fullscreen=yes"}, "intro: unknown option '--fullscreen=yes'"},
        {{"--scalex"}, "intro: unknown option '--scalex'"},
        {{"music"}, "intro: the intro takes no arguments, not 'music'"},
        {{"--scale"}, "intro: --scale needs a number"},
        {{"--scale", "0"}, "intro: --scale takes a whole number from 1 to 16, not '0'"},
        {{"--scale", "17"}, "intro: --scale takes a whole number from 1 to 16, not '17'"},
        {{"--scale", "-2"}, "intro: --scale takes a whole number from 1 to 16, not '-2'"},
        {{"--scale", "2x"}, "intro: --scale takes a whole number from 1 to 16, not '2x'"},
        {{"--scale="}, "intro: --scale takes a whole number from 1 to 16, not ''"},
        {{"--keys"}, "intro: --keys needs the keys to type"},
        {{"--keys", "nnnnnnnnnnnnnnnn"},
         "intro: at most 15 keys fit in the keyboard buffer 'nnnnnnnnnnnnnnnn'"},
        {{"--keys", "\\q"},
         "intro: an unknown escape; the escapes are \\r \\n \\t \\e "
         "\\\\ \\xHH '\\q'"},
        {{"--keys=\\x0"}, "intro: \\x needs two hexadecimal digits '\\x0'"},
        {{"--screenshots"}, "intro: --screenshots needs a folder"},
        {{"--screenshots="}, "intro: --screenshots needs a folder"},
        {{"--scalex=2"}, "intro: unknown option '--scalex=2'"},
        {{"--presenter"}, "intro: --presenter needs hardware, software or auto"},
        {{"--presenter", "gpu"}, "intro: --presenter takes hardware, software or auto, not 'gpu'"},
        {{"--presenter", "Hardware"},
         "intro: --presenter takes hardware, software or auto, not 'Hardware'"},
        {{"--presenter="}, "intro: --presenter takes hardware, software or auto, not ''"},
        {{"--presenter", "--fullscreen"},
         "intro: --presenter takes hardware, software or auto, not '--fullscreen'"},
        {{"--rate"}, "intro: --rate needs vga, display or a rate in Hz"},
        {{"--rate", "0"},
         "intro: --rate takes vga, display or a rate in Hz from 24 to 240, not '0'"},
        {{"--rate", "-60"},
         "intro: --rate takes vga, display or a rate in Hz from 24 to 240, not '-60'"},
        {{"--rate", "NaN"},
         "intro: --rate takes vga, display or a rate in Hz from 24 to 240, not 'NaN'"},
        {{"--rate", "1000"},
         "intro: --rate takes vga, display or a rate in Hz from 24 to 240, not '1000'"},
        {{"--rate=fast"},
         "intro: --rate takes vga, display or a rate in Hz from 24 to 240, not 'fast'"},
    };
    for (const ErrorCase& c : cases) {
        const desktop::ParsedOptions parsed = parse(c.arguments);
        const std::string shown = testing::PrintToString(c.arguments);
        // A mismatch here lets the loop go on, so one run shows every wrong message.
        EXPECT_EQ(parsed.outcome, desktop::OptionsOutcome::usageError) << shown;
        EXPECT_EQ(desktop::usageErrorLine(parsed), c.line) << shown;
    }
}

// The keys land in the order typed, extended keys whole; 15 fill the BIOS
// buffer exactly.
TEST(PcOptions, KeysAreReadWithTheKeyScriptsEscapes)
{
    struct KeysCase {
        std::vector<const char*> arguments;
        // Each key is a pair, the character and then the keyboard's scan code: n is 0x31.
        std::vector<keyboard_layout::BiosKey> keys;
    };
    // The doubled backslashes are C++'s own, so the parser sees \x00\x3bq. The zero and the byte
    // after it make one extended key, {0, 0x3B}, and q is the second. A later --keys replaces the
    // earlier one: nnn then y leaves only y.
    const KeysCase cases[] = {
        {{"--keys", "n"}, {{'n', 0x31}}},
        {{"--keys=\\r\\r\\r"}, {{'\r', 0x1C}, {'\r', 0x1C}, {'\r', 0x1C}}},
        {{"--keys", "\\x00\\x3bq"}, {{0, 0x3B}, {'q', 0x10}}},
        {{"--keys", "nnn", "--keys", "y"}, {{'y', 0x15}}},
        {{"--keys", ""}, {}},
        {{"--keys", "qqqqqqqqqqqqqqq"}, std::vector<keyboard_layout::BiosKey>(15, {'q', 0x10})},
    };
    for (const KeysCase& c : cases) {
        const desktop::ParsedOptions parsed = parse(c.arguments);
        const std::string shown = testing::PrintToString(c.arguments);
        ASSERT_EQ(parsed.outcome, desktop::OptionsOutcome::run) << shown;
        // Only the first count entries are keys that were typed, so the comparison stops there.
        const std::vector<keyboard_layout::BiosKey> keys(
            parsed.options.keys.key, parsed.options.keys.key + parsed.options.keys.count);
        EXPECT_EQ(keys, c.keys) << shown;
    }
}

TEST(PcOptions, ScreenshotsNameTheirFolder)
{
    EXPECT_EQ(parse({}).options.screenshotFolder, "");
    EXPECT_EQ(parse({"--screenshots", "/home/ann"}).options.screenshotFolder, "/home/ann");
    EXPECT_EQ(parse({"--screenshots=shots", "--fullscreen"}).options.screenshotFolder, "shots");
}

TEST(PcOptions, RateChoosesHowTheShowMeetsTheDisplay)
{
    using presenting_schedule::RateChoice;
    // With no --rate the choice is vga, the same as asking for it by name.
    EXPECT_EQ(parse({}).options.rate.choice, RateChoice::vga);
    EXPECT_EQ(parse({"--rate", "display"}).options.rate.choice, RateChoice::display);
    EXPECT_EQ(parse({"--rate=vga", "--fullscreen"}).options.rate.choice, RateChoice::vga);
    // A rate in Hz is kept as a fraction in lowest terms, not as a rounded number: 59.94 is
    // 5994/100, and halving both gives 2997 refreshes in 50 seconds.
    const desktop::ParsedOptions sixty = parse({"--rate", "59.94"});
    EXPECT_EQ(sixty.options.rate.choice, RateChoice::number);
    EXPECT_EQ(sixty.options.rate.number.refreshes, 2997u);
    EXPECT_EQ(sixty.options.rate.number.seconds, 50u);
}

} // namespace
