// The desktop PCs' own options. The intro takes no arguments; the PC it runs
// on does, for its window: how large, whether full screen, the shape of a
// pixel, and what draws it. Read once by main() before anything starts.
#pragma once

#include <string>
#include <string_view>

#include "platform/key_script.h"
#include "platform/machine/presenting_schedule.h"
#include "platform/machine/rate_text.h"

namespace desktop {

inline constexpr std::string_view kIntroVersion = "2.0";

// The window of 320x240 (320x200 with square pixels) times this at start.
inline constexpr int kDefaultScale = 3;
// Up to a 5120x3840 window; a larger one no screen shows.
inline constexpr int kLargestScale = 16;

// What puts the frames into the window (display/presenter.h). The graphics
// hardware unless the GL under it is the processor's own, which would cost
// more than a core; either one by name, whatever is underneath.
enum class PresenterChoice { automatic, hardware, software };

struct PcOptions {
    bool fullScreen = false;
    int scale = kDefaultScale;
    // Each pixel as wide as tall, the 320x200 screen at 16:10, instead of
    // the 4:3 of a VGA monitor.
    bool squarePixels = false;
    PresenterChoice presenter = PresenterChoice::automatic;
    // Keys already in the BIOS buffer when the program starts, as
    // intro-capture's --keys types them: a launcher answers the dialogue so.
    key_script::Keys keys;
    // Where F12 saves, before the fallbacks; empty for the current folder.
    // The installed launcher runs the program in its data folder and names
    // the folder the user started it from here.
    std::string_view screenshotFolder;
    // The rate the show is presented at: mode 13h's own, the display's, or
    // a number of Hz.
    presenting_schedule::RateSetting rate{};
};

enum class OptionsOutcome {
    run,
    help,
    version,
    usageError, // exit code 64, as for a command used wrongly
};

inline constexpr int kUsageErrorExitCode = 64;
// The help or the version could not be written, as sysexits.h has it.
inline constexpr int kCannotWriteExitCode = 73;

struct ParsedOptions {
    OptionsOutcome outcome = OptionsOutcome::run;
    PcOptions options;
    // For a usage error: what was wrong, for the line before the usage.
    std::string_view problem;
    std::string_view argument;
    // Whether the line names the argument; not where the problem says it all.
    bool namesArgument = true;
};

inline constexpr std::string_view kUsage =
    "usage: intro [--fullscreen] [--scale N] [--no-aspect] [--presenter P]\n"
    "             [--keys KEYS] [--screenshots DIR] [--rate R] [--help] [--version]";

inline constexpr std::string_view kHelp =
    "Runs the VORKELUND intro from the folder that holds its data files\n"
    "(intro6.dat, music, CT-VOICE.DRV).\n"
    "\n"
    "  --fullscreen  start in full screen (Alt+Enter or F11 toggle it)\n"
    "  --scale N     open the window at N times 320x240 (1 to 16, default 3)\n"
    "  --no-aspect   square pixels: the 320x200 screen at 16:10, not 4:3\n"
    "  --presenter P what draws the window: hardware (the graphics card, in\n"
    "                step with the display's refresh), software (the processor),\n"
    "                or auto (the default): hardware unless its GL is itself\n"
    "                run by the processor\n"
    "  --keys KEYS   keys typed ahead, as intro-capture's: '\\r\\r\\r' answers the\n"
    "                dialogue with the card, n without; escapes \\r \\n \\t \\e \\\\\n"
    "                \\xHH, and \\x00\\xHH for an extended key (15 keys at most)\n"
    "  --screenshots DIR\n"
    "                where F12 saves intro-NNNN.png when DIR is writable (default\n"
    "                the current folder), else $XDG_PICTURES_DIR or ~/Pictures\n"
    "  --rate vga    the show at its own 70.086 Hz, in real time (the default);\n"
    "                a display at another rate shows some frames twice or never\n"
    "  --rate display  one frame of the show every refresh of the display (or\n"
    "                every second or third, whichever is nearest 70.086 Hz):\n"
    "                smooth, at the speed that gives (60 Hz: 86%, 75 Hz: 107%,\n"
    "                120 Hz: 86%, 144 Hz: 103%); in full screen a 70 Hz mode\n"
    "                is asked for where the monitor has one\n"
    "  --rate N      the show's refresh at N Hz exactly (24 to 240)\n"
    "  --help        print this and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Keys: the dialogue's three answers, then any key (or closing the window)\n"
    "ends the show; Pause pauses it until the next key; Ctrl-C stops at once.\n";

namespace options_detail {

inline constexpr std::string_view kRateProblem =
    "--rate takes vga, display or a rate in Hz from 24 to 240, not";
static_assert(kRateProblem.ends_with(rate_text::kExpected));

// A whole number from 1 to kLargestScale, digits only.
constexpr bool parseScale(std::string_view text, int* scale)
{
    if (text.empty() || text.size() > 2) {
        return false;
    }
    int value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        value = value * 10 + (digit - '0');
    }
    if (value < 1 || value > kLargestScale) {
        return false;
    }
    *scale = value;
    return true;
}

constexpr bool parsePresenter(std::string_view text, PresenterChoice* presenter)
{
    if (text == "hardware") {
        *presenter = PresenterChoice::hardware;
    } else if (text == "software") {
        *presenter = PresenterChoice::software;
    } else if (text == "auto") {
        *presenter = PresenterChoice::automatic;
    } else {
        return false;
    }
    return true;
}

// For an option that takes a value, as "--name value" or "--name=value":
// true when the argument is that option, with its value in *value, or
// *missing set when the command line ends before it.
constexpr bool optionWithValue(std::string_view name, int argc, const char* const* argv, int* i,
                               std::string_view* value, bool* missing)
{
    const std::string_view argument = argv[*i];
    if (argument == name) {
        *missing = *i + 1 == argc;
        if (!*missing) {
            *value = argv[++*i];
        }
        return true;
    }
    if (argument.size() > name.size() && argument.starts_with(name) &&
        argument[name.size()] == '=') {
        *value = argument.substr(name.size() + 1);
        return true;
    }
    return false;
}

constexpr ParsedOptions usageError(std::string_view problem, std::string_view argument)
{
    ParsedOptions parsed;
    parsed.outcome = OptionsOutcome::usageError;
    parsed.problem = problem;
    parsed.argument = argument;
    return parsed;
}

// An option given with nothing after it: the line says what it needs.
constexpr ParsedOptions valueMissing(std::string_view problem, std::string_view option)
{
    ParsedOptions parsed = usageError(problem, option);
    parsed.namesArgument = false;
    return parsed;
}

} // namespace options_detail

// The options of a command line (argv[0] is the program). --help and
// --version win over everything after them; the first wrong argument ends
// the reading.
constexpr ParsedOptions parsePcOptions(int argc, const char* const* argv)
{
    using namespace options_detail;
    ParsedOptions parsed;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string_view value;
        bool missing = false;
        if (argument == "--help" || argument == "-h") {
            parsed.outcome = OptionsOutcome::help;
            return parsed;
        }
        if (argument == "--version") {
            parsed.outcome = OptionsOutcome::version;
            return parsed;
        }
        if (argument == "--fullscreen") {
            parsed.options.fullScreen = true;
        } else if (argument == "--no-aspect") {
            parsed.options.squarePixels = true;
        } else if (optionWithValue("--scale", argc, argv, &i, &value, &missing)) {
            if (missing) {
                return valueMissing("--scale needs a number", argument);
            }
            if (!parseScale(value, &parsed.options.scale)) {
                return usageError("--scale takes a whole number from 1 to 16, not", value);
            }
        } else if (optionWithValue("--presenter", argc, argv, &i, &value, &missing)) {
            if (missing) {
                return valueMissing("--presenter needs hardware, software or auto", argument);
            }
            if (!parsePresenter(value, &parsed.options.presenter)) {
                return usageError("--presenter takes hardware, software or auto, not", value);
            }
        } else if (optionWithValue("--keys", argc, argv, &i, &value, &missing)) {
            const char* why = "";
            if (missing) {
                return valueMissing("--keys needs the keys to type", argument);
            }
            if (!key_script::readKeys(value.data(), value.size(), parsed.options.keys, why)) {
                return usageError(why, value);
            }
        } else if (optionWithValue("--screenshots", argc, argv, &i, &value, &missing)) {
            if (missing || value.empty()) {
                return valueMissing("--screenshots needs a folder", argument);
            }
            parsed.options.screenshotFolder = value;
        } else if (optionWithValue("--rate", argc, argv, &i, &value, &missing)) {
            if (missing) {
                return valueMissing("--rate needs vga, display or a rate in Hz", argument);
            }
            if (!rate_text::readRate(value, parsed.options.rate)) {
                return usageError(kRateProblem, value);
            }
        } else if (argument.starts_with("-")) {
            return usageError("unknown option", argument);
        } else {
            return usageError("the intro takes no arguments, not", argument);
        }
    }
    return parsed;
}

// "intro: PROBLEM 'ARGUMENT'", or without the argument where the problem
// says it all, with no line end.
inline std::string usageErrorLine(const ParsedOptions& parsed)
{
    std::string line = "intro: " + std::string(parsed.problem);
    if (parsed.namesArgument) {
        line += " '" + std::string(parsed.argument) + "'";
    }
    return line;
}

// main(), first of all: the options to run with. --help and --version print
// to standard output and end the process with 0; a wrong argument prints
// its problem and the usage line to standard error and ends it with 64.
// The help says what `display` gives on the display that the rate's owner
// (presenting_rate.h) is told of.
PcOptions readPcOptionsOrExit(int argc, const char* const* argv);

// Each desktop PC: for --help, tells the rate's owner what the display it
// finds reports (presenting_rate::displayReported), or nothing when it
// finds none; and whether standard output was closed when the process
// started.
void displayReportForHelp();
bool standardOutputWasClosed();

} // namespace desktop
