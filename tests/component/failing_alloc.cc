/*
 * Lets tests make allocations fail on demand: every wrapped malloc and every global operator new
 * asks Refuse, which, while armed, numbers allocations from 0 and refuses the chosen one or, in
 * from-then-on mode, that one and all later ones. FailingAllocations shares its settings with
 * Refuse through these atomics. Its constructor resets the counts and sets index and mode before
 * arming, and its destructor disarms. Throwing new turns a refusal into std::bad_alloc, and every
 * delete releases through std::free.
 */
#include "tests/component/failing_alloc.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" void* __real_malloc(size_t size);

namespace {

std::atomic<bool> g_armed{false};
std::atomic<long> g_seen{0};
std::atomic<long> g_failAt{0};
std::atomic<bool> g_fromThenOn{false};
std::atomic<long> g_refused{0};

// Whether the allocation being made now is to fail.
bool Refuse() {
  if (!g_armed.load(std::memory_order_relaxed)) return false;
  // fetch_add gives the count before adding, so with n = 2 in once mode allocations 0 and 1 pass,
  // 2 is refused and 3 on pass again.
  const long n = g_seen.fetch_add(1, std::memory_order_relaxed);
  const long at = g_failAt.load(std::memory_order_relaxed);
  const bool refuse =
      g_fromThenOn.load(std::memory_order_relaxed) ? n >= at : n == at;
  if (refuse) g_refused.fetch_add(1, std::memory_order_relaxed);
  return refuse;
}

void* Allocate(size_t size) {
  if (Refuse()) return nullptr;
  // malloc(0) may return null, which AllocateOrThrow would take for a refusal.
  return __real_malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

extern "C" void* __wrap_malloc(size_t size) {
  if (Refuse()) return nullptr;
  return __real_malloc(size);
}

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace lexora::test {

FailingAllocations::FailingAllocations(long n, FailMode mode) {
  g_seen.store(0);
  g_refused.store(0);
  g_failAt.store(n);
  g_fromThenOn.store(mode == FailMode::kFromThenOn);
  g_armed.store(true);
}

FailingAllocations::~FailingAllocations() { g_armed.store(false); }

long FailingAllocations::Refused() const { return g_refused.load(); }

}  // namespace lexora::test
