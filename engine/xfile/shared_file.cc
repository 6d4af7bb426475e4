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

struct SharedFile::Page {
  uint32_t length;  // the bytes of the page that the file held
  unsigned char bytes[kPageSize];
};

SharedFile::SharedFile(std::unique_ptr<OsFile> file,
                       const FileIdentity& identity)
    : file_(std::move(file)),
      identity_(identity),
      id_(g_lastId.fetch_add(1, std::memory_order_relaxed) + 1),
      pageCount_((std::min(identity.size, kCachedRange) + kPageSize - 1) /
                 kPageSize),
      pages_(new (std::nothrow) std::atomic<const Page*>[pageCount_]()) {}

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
  if (!pages_) return;
  uint64_t cached = 0;
  for (uint64_t i = 0; i < pageCount_; ++i) {
    const Page* page = pages_[i].load(std::memory_order_relaxed);
    if (page != nullptr) {
      delete page;
      ++cached;
    }
  }
  ReleasePages(cached);
}

const SharedFile::Page* SharedFile::Fill(uint64_t index) {
  if (!ReservePage()) return nullptr;
  Page* page = new (std::nothrow) Page;
  if (page == nullptr) {
    ReleasePages(1);
    return nullptr;
  }
  const uint64_t start = index * kPageSize;
  const uint32_t want =
      static_cast<uint32_t>(std::min<uint64_t>(kPageSize, identity_.size - start));
  page->length = file_->ReadFully(page->bytes, start, want);
  // A page that comes short (the file shrank, or a read failed) is not
  // kept: the next read asks the file again.
  const Page* expected = nullptr;
  if (page->length < want ||
      !pages_[index].compare_exchange_strong(expected, page,
                                             std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
    delete page;
    ReleasePages(1);
    return expected;  // another thread's page, or null
  }
  return page;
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
    const Page* page = nullptr;
    if (pages_ && index < pageCount_) {
      page = pages_[index].load(std::memory_order_acquire);
      if (page == nullptr) page = Fill(index);
    }
    if (page == nullptr) {
      const uint32_t got = file_->ReadFully(dest + done, at, want);
      done += got;
      if (got < want) break;
      continue;
    }
    if (within >= page->length) break;
    const uint32_t n = std::min(want, page->length - within);
    std::memcpy(dest + done, page->bytes + within, n);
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
    // Without room for its page table the file is read at each request,
    // and kept to this handle.
    if (file->pages_) {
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
