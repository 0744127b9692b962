// frame_meter.cpp — the global operator new of the benchmark program, counting as it allocates.
#include "frame_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so it is ready before any static constructor allocates; atomic because
// several threads may allocate at once.
std::atomic<uint64_t> allocationCount{0};
} // namespace

uint64_t heapAllocations() { return allocationCount.load(std::memory_order_relaxed); }

void *operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhaustion here, so a request for 0 bytes
    // asks for 1.
    if (void *memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// Counted once, in the single-object form it calls.
void *operator new[](std::size_t size) { return operator new(size); }
// Memory came from malloc, so every form of delete must free it.
void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete[](void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void *memory, std::size_t) noexcept { std::free(memory); }
