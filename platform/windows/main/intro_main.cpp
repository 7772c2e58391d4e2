// The intro on the Windows PC: the window on this, the process's main
// thread, and the program on a thread of its own.
#include <windows.h>

#include <cstdio>

#include "platform/desktop/pc_options.h"
#include "platform/machine/presenting_rate.h"
#include "platform/windows/windows_pc.h"

int main(int argc, char** argv)
{
    // The PC's own options, before anything starts: --help and --version
    // end here, and so does a wrong one.
    const desktop::PcOptions options = desktop::readPcOptionsOrExit(argc, argv);
    presenting_rate::choose(options.rate);
    if (!windows_pc::windowOpen(options)) {
        std::fprintf(stderr, "intro: cannot open a window (error %lu)\n", GetLastError());
        return 1;
    }
    windows_pc::windowReportDisplayRate();
    windows_pc::machineStart(options);
    windows_pc::windowRun();
}
