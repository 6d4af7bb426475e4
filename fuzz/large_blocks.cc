// Every operator new and delete of a fuzz target, routed through malloc
// and free, with blocks of 64 KB and more kept for reuse.
//
// Under AddressSanitizer each allocation of about 128 KB or more is a fresh
// mapping of its own, and the engine allocates its 128 KB block buffer on
// every Open: the page faults of those mappings, not the code under test,
// would take most of each run's time (on a virtual machine a page fault
// may cost a fifth of a millisecond). Large blocks are made in sizes of
// powers of two and kept when freed, fully poisoned, so that a use after
// free is still reported; the bytes past the size asked for are poisoned
// too, so that an overflow is still reported. Once every size has been
// made, a run allocates no fresh large block, and libFuzzer sees as many
// frees as allocations. What this gives up is the check that new goes with
// delete and new[] with delete[].
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kLarge = 64 << 10;
constexpr int kLive = 256;      // large blocks in use at once that are kept
constexpr int kClasses = 32;    // sizes 64 KB, 128 KB, ... 2^(16+31)
constexpr int kKeptPerSize = 4; // freed blocks kept of each size

struct Block {
  void* p = nullptr;
  std::size_t size = 0;  // the power of two made
};

std::mutex g_mutex;
Block g_live[kLive];
void* g_kept[kClasses][kKeptPerSize];

int ClassOf(std::size_t n, std::size_t* size) {
  int c = 0;
  *size = kLarge;
  while (*size < n && c + 1 < kClasses) {
    *size <<= 1;
    ++c;
  }
  return *size >= n ? c : -1;
}

void* Allocate(std::size_t n) {
  if (n == 0) n = 1;
  std::size_t size = 0;
  const int c = n < kLarge ? -1 : ClassOf(n, &size);
  if (c < 0) return std::malloc(n);
  std::lock_guard<std::mutex> lock(g_mutex);
  int live = 0;
  while (live < kLive && g_live[live].p != nullptr) ++live;
  if (live == kLive) return std::malloc(n);  // not kept: freed as usual
  void* p = nullptr;
  for (void*& k : g_kept[c]) {
    if (k != nullptr) {
      p = k;
      k = nullptr;
      break;
    }
  }
  if (p == nullptr) p = std::malloc(size);
  if (p == nullptr) return nullptr;
  ASAN_UNPOISON_MEMORY_REGION(p, n);
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(p) + n, size - n);
  g_live[live] = {p, size};
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  // Only a block of a large size can be one of the kept ones.
  if (__sanitizer_get_allocated_size(p) < kLarge) {
    std::free(p);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (Block& l : g_live) {
      if (l.p != p) continue;
      std::size_t size = 0;
      const int c = ClassOf(l.size, &size);
      l = Block();
      ASAN_POISON_MEMORY_REGION(p, size);
      for (void*& k : g_kept[c]) {
        if (k == nullptr) {
          k = p;
          return;
        }
      }
      // Enough of this size kept: really freed, for which malloc's own
      // header must be readable.
      ASAN_UNPOISON_MEMORY_REGION(p, size);
      break;
    }
  }
  std::free(p);
}

void* AllocateOrThrow(std::size_t n) {
  void* p = Allocate(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

// A quarantine of freed memory smaller than the default 256 MB: until it is
// full every allocation takes fresh pages, whose faults would again cost
// more than the runs. A use after free is still found while the freed
// block is among the last 16 MB freed.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}

void* operator new(std::size_t n) { return AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
