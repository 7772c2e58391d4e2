// The global allocation functions, replaced for the whole bench binary. They
// allocate as the library would and only count; the frees need no count.
#include "bench/support/allocation_count.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Relaxed order is enough here, since the count is a plain tally that publishes no other data
// between threads.
std::atomic<uint64_t> allocations{0};
// Set on the first failure and not cleared again, so one bad benchmark still decides the exit code
// after later ones pass.
std::atomic<bool> watchedWorkAllocated{false};

void* allocate(std::size_t bytes)
{
    // Counted before the attempt, so a request that then fails with bad_alloc is in the tally too.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the test below would take for exhausted memory, so an empty
    // request asks for one byte.
    void* block = std::malloc(bytes != 0 ? bytes : 1);
    if (block == nullptr) {
        throw std::bad_alloc{};
    }
    return block;
}

void* allocateAligned(std::size_t bytes, std::align_val_t alignment)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (bytes + align - 1) / align * align;
    // With alignment 16, 20 bytes round to (20 + 15) / 16 * 16 = 32; 0 bytes round to 0, so one
    // whole alignment unit is asked for instead.
    void* block = std::aligned_alloc(align, rounded != 0 ? rounded : align);
    if (block == nullptr) {
        throw std::bad_alloc{};
    }
    return block;
}

} // namespace

void* operator new(std::size_t bytes)
{
    return allocate(bytes);
}
void* operator new[](std::size_t bytes)
{
    return allocate(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    try {
        return allocate(bytes);
    } catch (...) {
        // The function is noexcept, so a bad_alloc leaving it would end the process; null is how
        // this form reports failure.
        return nullptr;
    }
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept
{
    try {
        return allocate(bytes);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t bytes, std::align_val_t alignment)
{
    return allocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment)
{
    return allocateAligned(bytes, alignment);
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
// Blocks from aligned_alloc go back through free just as malloc's do, so the aligned and plain
// forms can share it.
void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}

namespace bench {

uint64_t allocationsSoFar()
{
    return allocations.load(std::memory_order_relaxed);
}

void reportAllocations(benchmark::State& state, uint64_t count)
{
    state.counters["allocations"] = static_cast<double>(count);
    if (count != 0) {
        watchedWorkAllocated.store(true);
        std::fprintf(stderr, "FAIL: the timed work allocated %llu times\n",
                     static_cast<unsigned long long>(count));
        state.SkipWithError("the timed work allocated");
    }
}

NoAllocationWatch::NoAllocationWatch(benchmark::State& state)
    : state_(state), before_(allocationsSoFar())
{
}

NoAllocationWatch::~NoAllocationWatch()
{
    // The difference is taken before the call, so whatever reporting itself allocates is left out:
    // 120 before and 123 now reports 3.
    reportAllocations(state_, allocationsSoFar() - before_);
}

bool anyWatchedWorkAllocated()
{
    return watchedWorkAllocated.load();
}

} // namespace bench
