// What the desktop PCs' shared pieces ask of this one.
#include "platform/desktop/pc_options.h"
#include "platform/real/display/display_rate.h"
#include "platform/real/terminal/standard_descriptors.h"

namespace desktop {

void displayReportForHelp()
{
    real_pc::displayRateReportForHelp();
}

bool standardOutputWasClosed()
{
    return real_pc::standardOutputWasClosed();
}

} // namespace desktop
