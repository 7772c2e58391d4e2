// The headless PC's clock: virtual time that stands still while the program
// computes and jumps ahead when it would sleep, so every run is the same.
#include <cstdint>

#include "platform/headless/headless.h"
#include "platform/headless/headless_state.h"
#include "platform/machine/machine.h"

namespace headless {

uint64_t virtualClockNanoseconds = 0;

uint64_t nowNanoseconds()
{
    return virtualClockNanoseconds;
}

} // namespace headless

namespace machine {

uint64_t nowNanoseconds()
{
    return headless::virtualClockNanoseconds;
}

void sleepUntilNanoseconds(uint64_t time)
{
    if (time > headless::virtualClockNanoseconds) {
        headless::virtualClockNanoseconds = time;
    }
}

} // namespace machine
