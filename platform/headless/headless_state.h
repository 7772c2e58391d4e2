// What the headless PC's own files share.
#pragma once

#include <cstdint>

namespace headless {

extern uint64_t virtualClockNanoseconds;

} // namespace headless
