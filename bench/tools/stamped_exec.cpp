// The program started as a terminal user starts it, with the clock's
// readings at its start written just before its image replaces this one: on
// the monotonic clock (the pacing log's) and the wall clock, in ns.
//
// Usage: stamped_exec STAMP_FILE PROGRAM [ARGUMENTS...]
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

unsigned long long nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<unsigned long long>(now.tv_sec) * 1'000'000'000ULL +
           static_cast<unsigned long long>(now.tv_nsec);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: stamped_exec STAMP_FILE PROGRAM [ARGUMENTS...]\n");
        return 64;
    }
    std::FILE* stamp = std::fopen(argv[1], "w");
    if (stamp == nullptr) {
        std::perror(argv[1]);
        return 73;
    }
    std::fprintf(stamp, "%llu %llu\n", nanoseconds(CLOCK_MONOTONIC), nanoseconds(CLOCK_REALTIME));
    std::fclose(stamp);
    execv(argv[2], argv + 2);
    std::perror(argv[2]);
    return 126;
}
