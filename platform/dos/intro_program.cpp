// INTRO.COM: the intro itself, watched by nobody.
#include "platform/dos/dos_pc.h"
#include "platform/pc.h"

namespace dos {

void runProgram()
{
    introMain();
}

void noteShowEvent(ProgramEvent) {}

} // namespace dos
