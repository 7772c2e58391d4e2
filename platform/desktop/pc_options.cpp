// What main() does with the command line: the run's options, or the help,
// the version or a usage error printed and the process ended.
#include "platform/desktop/pc_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/machine/presenting_rate.h"

namespace desktop {

namespace {

// What was printed has reached standard output, or the process ends with
// the line that says it has not: a full device, a closed stream.
[[noreturn]] void exitPrinted()
{
    errno = 0;
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    if (standardOutputWasClosed()) {
        errno = EBADF;
    } else if (written) {
        std::exit(0);
    }
    std::fprintf(stderr, "intro: cannot write standard output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    std::exit(kCannotWriteExitCode);
}

} // namespace

PcOptions readPcOptionsOrExit(int argc, const char* const* argv)
{
    const ParsedOptions parsed = parsePcOptions(argc, argv);
    switch (parsed.outcome) {
    case OptionsOutcome::run:
        return parsed.options;
    case OptionsOutcome::help: {
        displayReportForHelp();
        char display[192];
        presenting_rate::describeDisplayChoice(display, sizeof display);
        const char* gap = display[0] != '\0' ? "\n" : "";
        std::printf("%.*s\n\n%.*s%s%s%s", static_cast<int>(kUsage.size()), kUsage.data(),
                    static_cast<int>(kHelp.size()), kHelp.data(), gap, display, gap);
        exitPrinted();
    }
    case OptionsOutcome::version:
        std::printf("intro %.*s (VORKELUND, second version of first intro)\n",
                    static_cast<int>(kIntroVersion.size()), kIntroVersion.data());
        exitPrinted();
    case OptionsOutcome::usageError:
        break;
    }
    std::fprintf(stderr, "%s\n%.*s\n", usageErrorLine(parsed).c_str(),
                 static_cast<int>(kUsage.size()), kUsage.data());
    std::exit(kUsageErrorExitCode);
}

} // namespace desktop
