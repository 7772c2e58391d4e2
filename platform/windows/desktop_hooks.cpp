// What the desktop PCs' shared pieces ask of this one.
#include <windows.h>

#include "platform/desktop/pc_options.h"
#include "platform/windows/windows_pc.h"

namespace desktop {

void displayReportForHelp()
{
    windows_pc::windowReportDisplayRate();
}

// A process whose standard output was never given one writes nowhere.
bool standardOutputWasClosed()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output == nullptr || output == INVALID_HANDLE_VALUE;
}

} // namespace desktop
