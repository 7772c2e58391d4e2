// What the desktop PCs' shared pieces ask of this one.
#include <windows.h>

#include <cstdio>

#include "platform/desktop/pc_options.h"
#include "platform/machine/presenting_schedule.h"
#include "platform/machine/rate_text.h"
#include "platform/windows/windows_pc.h"

namespace desktop {

std::string displayRateHelpLines()
{
    const refresh_timing::Rate display = windows_pc::windowDisplayRate();
    if (display.refreshes == 0) {
        return "";
    }
    const refresh_timing::Rate shown =
        presenting_schedule::emulatedRate({presenting_schedule::RateChoice::display, {}}, display);
    char line[160];
    char displayHertz[16];
    char shownHertz[16];
    rate_text::writeHertz(displayHertz, sizeof displayHertz, display);
    rate_text::writeHertz(shownHertz, sizeof shownHertz, shown);
    std::snprintf(line, sizeof line,
                  "\nThis display runs at %s Hz: --rate display shows the show at %s Hz, %d%% "
                  "speed.\n",
                  displayHertz, shownHertz,
                  static_cast<int>(100 * presenting_schedule::showSpeed(shown) + 0.5));
    return line;
}

// A process whose standard output was never given one writes nowhere.
bool standardOutputWasClosed()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output == nullptr || output == INVALID_HANDLE_VALUE;
}

} // namespace desktop
