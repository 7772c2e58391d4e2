// The far call: the only code the program enters outside itself is the
// voice driver's image, which the voice driver serves.
#include "platform/machine.h"

void farCall(FarPointer entry, FarCallRegisters& registers)
{
    machine::voiceDriverCall(entry, registers);
}
