// What main() does with the command line: the run's options, or the help,
// the version or a usage error printed and the process ended.
#include "platform/real/real_pc_options.h"

#include <cstdio>
#include <cstdlib>

namespace real_pc {

RealPcOptions readRealPcOptionsOrExit(int argc, const char* const* argv)
{
    const ParsedOptions parsed = parseRealPcOptions(argc, argv);
    switch (parsed.outcome) {
    case OptionsOutcome::run:
        return parsed.options;
    case OptionsOutcome::help:
        std::printf("%.*s\n\n%.*s", static_cast<int>(kUsage.size()), kUsage.data(),
                    static_cast<int>(kHelp.size()), kHelp.data());
        std::exit(0);
    case OptionsOutcome::version:
        std::printf("intro %.*s (VORKELUND, second version of first intro)\n",
                    static_cast<int>(kIntroVersion.size()), kIntroVersion.data());
        std::exit(0);
    case OptionsOutcome::usageError:
        break;
    }
    std::fprintf(stderr, "%s\n%.*s\n", usageErrorLine(parsed).c_str(),
                 static_cast<int>(kUsage.size()), kUsage.data());
    std::exit(kUsageErrorExitCode);
}

} // namespace real_pc
