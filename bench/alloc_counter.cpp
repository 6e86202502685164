#include "alloc_counter.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)

namespace dz::bench {
AllocationCount AllocationsOnAllThreads() { return 0; }
AllocationCount AllocationsOnThisThread() { return 0; }
bool IsCounting() { return false; }
}  // namespace dz::bench

#else

// glibc's own entry points; the definitions below take the public names for the whole
// process (shared libraries included), count, and hand over.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
}

namespace {
std::atomic<std::uint64_t> gAllocations{0};
// The executable's own thread-local storage is static, so reading it allocates nothing.
thread_local std::uint64_t tAllocations = 0;

void Count() {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tAllocations;
}
}  // namespace

extern "C" {
void* malloc(size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) noexcept {
  Count();
  return __libc_realloc(pointer, size);
}
}

namespace dz::bench {
AllocationCount AllocationsOnAllThreads() { return gAllocations.load(std::memory_order_relaxed); }
AllocationCount AllocationsOnThisThread() { return tAllocations; }
bool IsCounting() { return true; }
}  // namespace dz::bench

#endif
