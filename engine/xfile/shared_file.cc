#include "engine/xfile/shared_file.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace lexora::xfile {
namespace {

std::atomic<uint64_t> g_budget{kDefaultCacheBudget};
// Reads reach at most 4 GiB past the body's start, which lies in the first
// few megabytes: pages beyond this are never cached, so that the page
// table of a huge file stays small.
constexpr uint64_t kCachedRange = (uint64_t{1} << 32) + (uint64_t{1} << 25);
std::atomic<uint64_t> g_cached{0};
std::atomic<uint64_t> g_lastId{0};

// Takes a page's worth of the budget; false when it is spent.
bool ReservePage() {
  uint64_t used = g_cached.load(std::memory_order_relaxed);
  do {
    if (used + kPageSize > g_budget.load(std::memory_order_relaxed))
      return false;
  } while (!g_cached.compare_exchange_weak(used, used + kPageSize,
                                           std::memory_order_relaxed));
  return true;
}

void ReleasePages(uint64_t pages) {
  g_cached.fetch_sub(pages * kPageSize, std::memory_order_relaxed);
}

// The files open in the process, by identity. Consulted when a file is
// opened or closes, never by a read. Never destroyed, so that a handle
// freed while the process exits finds it in place.
struct Registry {
  std::mutex mutex;
  std::unordered_map<FileIdentity, std::weak_ptr<SharedFile>, FileIdentityHash>
      files;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

SharedFile::SharedFile(std::unique_ptr<OsFile> file,
                       const FileIdentity& identity)
    : file_(std::move(file)),
      identity_(identity),
      id_(g_lastId.fetch_add(1, std::memory_order_relaxed) + 1),
      pageCount_((std::min(identity.size, kCachedRange) + kPageSize - 1) /
                 kPageSize) {
  if (pageCount_ == 0) return;
  state_.reset(new (std::nothrow) std::atomic<uint8_t>[pageCount_]());
  bytes_.reset(new (std::nothrow) unsigned char*[pageCount_]());
  length_.reset(new (std::nothrow) uint32_t[pageCount_]());
  if (!state_ || !bytes_ || !length_) {
    state_.reset();
    bytes_.reset();
    length_.reset();
  }
}

bool SharedFile::InAllPages(const unsigned char* p) const {
  const unsigned char* all = allPages_.load(std::memory_order_relaxed);
  return all != nullptr && p >= all && p < all + pageCount_ * kPageSize;
}

SharedFile::~SharedFile() {
  if (registered_) {
    try {
      Registry& r = TheRegistry();
      std::lock_guard<std::mutex> lock(r.mutex);
      // A later open of the same file may have put its own in our place.
      auto it = r.files.find(identity_);
      if (it != r.files.end() && it->second.expired()) r.files.erase(it);
    } catch (...) {
      // The entry stays, expired; the next open of the file replaces it.
    }
  }
  if (!state_) return;
  uint64_t kept = 0;
  for (uint64_t i = 0; i < pageCount_; ++i) {
    if (state_[i].load(std::memory_order_relaxed) != kKept) continue;
    ++kept;
    if (!InAllPages(bytes_[i])) delete[] bytes_[i];
  }
  ReleasePages(kept);
  ReleaseCacheMemory(allPages_.load(std::memory_order_relaxed),
                     static_cast<size_t>(pageCount_ * kPageSize));
}

unsigned char* SharedFile::PlaceFor(uint64_t index) {
  if (firstUsed_.fetch_add(1, std::memory_order_relaxed) < kPagesBeforeLargePages)
    return new (std::nothrow) unsigned char[kPageSize];
  unsigned char* all = allPages_.load(std::memory_order_acquire);
  if (all == nullptr) {
    const size_t bytes = static_cast<size_t>(pageCount_ * kPageSize);
    auto* reserved = static_cast<unsigned char*>(ReserveCacheMemory(bytes));
    if (reserved == nullptr) return nullptr;
    // Untouched, the whole reservation can come in large pages.
    AdviseLargePages(reserved, bytes);
    if (allPages_.compare_exchange_strong(all, reserved,
                                          std::memory_order_acq_rel,
                                          std::memory_order_acquire)) {
      all = reserved;
    } else {
      ReleaseCacheMemory(reserved, bytes);  // another thread's is in place
    }
  }
  return all + index * kPageSize;
}

bool SharedFile::Fill(uint64_t index) {
  uint8_t empty = kEmpty;
  // One thread reads a page in; others meanwhile read from the file.
  if (!state_[index].compare_exchange_strong(empty, kFilling,
                                             std::memory_order_acquire))
    return state_[index].load(std::memory_order_acquire) == kKept;
  const uint64_t start = index * kPageSize;
  const uint32_t want =
      static_cast<uint32_t>(std::min<uint64_t>(kPageSize, identity_.size - start));
  bool kept = false;
  if (ReservePage()) {
    unsigned char* place = PlaceFor(index);
    uint32_t got = 0;
    if (place != nullptr && (!InAllPages(place) || CommitCacheMemory(place, kPageSize)))
      got = file_->ReadFully(place, start, want);
    // A page that comes short (the file shrank, or a read failed) is not
    // kept: the next read asks the file again.
    kept = got == want;
    if (kept) {
      bytes_[index] = place;
      length_[index] = got;
    } else {
      if (!InAllPages(place)) delete[] place;
      ReleasePages(1);
    }
  }
  state_[index].store(kept ? kKept : kEmpty, std::memory_order_release);
  return kept;
}

uint32_t SharedFile::Read(unsigned char* dest, uint64_t offset,
                          uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    const uint64_t at = offset + done;
    // Nothing lies beyond the file as it was opened.
    if (at >= identity_.size) break;
    const uint64_t index = at / kPageSize;
    const uint32_t within = static_cast<uint32_t>(at % kPageSize);
    const uint32_t want = std::min(count - done, kPageSize - within);
    bool kept = false;
    if (state_ && index < pageCount_) {
      kept = state_[index].load(std::memory_order_acquire) == kKept ||
             Fill(index);
    }
    if (!kept) {
      const uint32_t got = file_->ReadFully(dest + done, at, want);
      done += got;
      if (got < want) break;
      continue;
    }
    const uint32_t length = length_[index];
    if (within >= length) break;
    const uint32_t n = std::min(want, length - within);
    std::memcpy(dest + done, bytes_[index] + within, n);
    done += n;
    if (n < want) break;
  }
  return done;
}

std::shared_ptr<SharedFile> OpenSharedFile(const char* path) {
  std::unique_ptr<OsFile> os = OpenOsFile(path);
  FileIdentity identity;
  if (!os || !os->Identity(&identity)) return nullptr;
  try {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.files.find(identity);
    if (it != r.files.end()) {
      // The file is open already: its cache serves this handle too, and
      // the descriptor just opened is closed.
      if (std::shared_ptr<SharedFile> open = it->second.lock()) return open;
    }
    std::shared_ptr<SharedFile> file(new SharedFile(std::move(os), identity));
    // Without room for its cache the file is read at each request, and
    // kept to this handle.
    if (file->state_) {
      r.files[identity] = file;
      file->registered_ = true;
    }
    return file;
  } catch (...) {
    return nullptr;
  }
}

void SetCacheBudget(uint64_t bytes) {
  g_budget.store(bytes, std::memory_order_relaxed);
}

uint64_t CachedBytes() { return g_cached.load(std::memory_order_relaxed); }

}  // namespace lexora::xfile
