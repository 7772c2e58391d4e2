// PROFILE.COM is CAPTURE.COM with an instruction counter beside it: the
// processor's single-step trap counts every instruction the program runs
// by its address, from the end of pass 100 to the end of pass 700, one
// whole turn of the show's 600-frame timeline, and PROFILE.BIN then holds
// the counts (a 32-bit count for each 4 bytes of the program's segment, low
// byte first; counts of code outside the segment, the voice driver's, at 0).
// Interrupt routines and the BIOS and DOS services run untraced.
#pragma once

#include <cstdint>

namespace instruction_profile {

constexpr uint32_t kFirstPass = 100;
constexpr uint32_t kLastPass = 700;

// Called at the end of every pass. Weak: CAPTURE.COM links no counter.
[[gnu::weak]] void passEnded(uint32_t pass);

} // namespace instruction_profile
