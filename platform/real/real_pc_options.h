// The real PC's own options. The intro takes no arguments; the PC it runs on
// does, for its window: how large, whether full screen, and the shape of a
// pixel. Read once by main() before anything starts.
#pragma once

#include <string_view>

namespace real_pc {

inline constexpr std::string_view kIntroVersion = "2.0";

// The window of 320x240 (320x200 with square pixels) times this at start.
inline constexpr int kDefaultScale = 3;
// Up to a 5120x3840 window; a larger one no screen shows.
inline constexpr int kLargestScale = 16;

struct RealPcOptions {
    bool fullScreen = false;
    int scale = kDefaultScale;
    // Each pixel as wide as tall, the 320x200 screen at 16:10, instead of
    // the 4:3 of a VGA monitor.
    bool squarePixels = false;
};

enum class OptionsOutcome {
    run,
    help,
    version,
    usageError, // exit code 64, as for a command used wrongly
};

inline constexpr int kUsageErrorExitCode = 64;

struct ParsedOptions {
    OptionsOutcome outcome = OptionsOutcome::run;
    RealPcOptions options;
    // For a usage error: what was wrong, for the line before the usage.
    std::string_view problem;
    std::string_view argument;
};

inline constexpr std::string_view kUsage =
    "usage: intro [--fullscreen] [--scale N] [--no-aspect] [--help] [--version]";

inline constexpr std::string_view kHelp =
    "Runs the VORKELUND intro from the folder that holds its data files\n"
    "(intro6.dat, music, CT-VOICE.DRV).\n"
    "\n"
    "  --fullscreen  start in full screen (Alt+Enter or F11 toggle it)\n"
    "  --scale N     open the window at N times 320x240 (1 to 16, default 3)\n"
    "  --no-aspect   square pixels: the 320x200 screen at 16:10, not 4:3\n"
    "  --help        print this and exit\n"
    "  --version     print the version and exit\n"
    "\n"
    "Keys: the dialogue's three answers, then any key (or closing the window)\n"
    "ends the show; Pause pauses it until the next key; Ctrl-C stops at once.\n";

namespace options_detail {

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

constexpr ParsedOptions usageError(std::string_view problem, std::string_view argument)
{
    ParsedOptions parsed;
    parsed.outcome = OptionsOutcome::usageError;
    parsed.problem = problem;
    parsed.argument = argument;
    return parsed;
}

} // namespace options_detail

// The options of a command line (argv[0] is the program). --help and
// --version win over everything after them; the first wrong argument ends
// the reading.
constexpr ParsedOptions parseRealPcOptions(int argc, const char* const* argv)
{
    using namespace options_detail;
    ParsedOptions parsed;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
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
        } else if (argument == "--scale" || argument.starts_with("--scale=")) {
            std::string_view value;
            if (argument == "--scale") {
                if (i + 1 == argc) {
                    return usageError("--scale needs a number", argument);
                }
                value = argv[++i];
            } else {
                value = argument.substr(sizeof "--scale=" - 1);
            }
            if (!parseScale(value, &parsed.options.scale)) {
                return usageError("--scale takes a whole number from 1 to 16, not", value);
            }
        } else if (argument.starts_with("-")) {
            return usageError("unknown option", argument);
        } else {
            return usageError("the intro takes no arguments, not", argument);
        }
    }
    return parsed;
}

// main(), first of all: the options to run with. --help and --version print
// to standard output and end the process with 0; a wrong argument prints
// its problem and the usage line to standard error and ends it with 64.
RealPcOptions readRealPcOptionsOrExit(int argc, const char* const* argv);

} // namespace real_pc
