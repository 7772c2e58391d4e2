// Counts the program's allocations, so that a benchmark can show that the
// work it times allocates nothing: the bench binary replaces the global
// operator new, and a watch around the timed loop reports the count.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

// operator new calls (of any form) since the process began.
uint64_t allocationsSoFar();

// Around a timed loop whose work must not allocate: reports what it counted
// as the counter "allocations" and, when that is not 0, marks the benchmark
// failed and makes the binary's exit code non-zero.
class NoAllocationWatch {
  public:
    explicit NoAllocationWatch(benchmark::State& state);
    ~NoAllocationWatch();
    NoAllocationWatch(const NoAllocationWatch&) = delete;
    NoAllocationWatch& operator=(const NoAllocationWatch&) = delete;

  private:
    benchmark::State& state_;
    uint64_t before_;
};

// Reports a count taken some other way (between two frame passes of a whole
// run, say) as NoAllocationWatch does.
void reportAllocations(benchmark::State& state, uint64_t count);

// True once any watched work has allocated.
bool anyWatchedWorkAllocated();

} // namespace bench
