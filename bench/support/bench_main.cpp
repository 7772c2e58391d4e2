// The bench binary's entry: Google Benchmark's usual one, except that it
// fails when any work that must not allocate did.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/support/allocation_count.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bench::anyWatchedWorkAllocated()) {
        std::fputs("FAIL: work that must not allocate did (see the allocations counters)\n",
                   stderr);
        return 1;
    }
    return 0;
}
