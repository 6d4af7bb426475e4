#include "engine/shared_blocks.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace lexora::engine {
namespace {

// All files' blocks together: several times the large blocks of a big
// dictionary.
constexpr uint64_t kBudget = 64u << 20;
std::atomic<uint64_t> g_charged{0};
std::atomic<int32_t> g_smallestShared{SharedBlocks::kSmallestSharedByDefault};

bool Charge(uint64_t bytes) {
  uint64_t used = g_charged.load(std::memory_order_relaxed);
  do {
    if (used + bytes > kBudget) return false;
  } while (!g_charged.compare_exchange_weak(used, used + bytes,
                                            std::memory_order_relaxed));
  return true;
}

void Release(uint64_t bytes) {
  g_charged.fetch_sub(bytes, std::memory_order_relaxed);
}

// The files whose blocks engines share, by file id. Consulted when an
// engine opens or closes a file, never by a look-up. Never destroyed, so
// that an engine released while the process exits finds it in place.
struct Registry {
  std::mutex mutex;
  std::unordered_map<uint64_t, std::weak_ptr<SharedBlocks>> files;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

SharedBlocks::SharedBlocks(uint64_t fileId, uint32_t records)
    : fileId_(fileId), records_(records) {}

bool SharedBlocks::MakeTables() {
  if (slots_.load(std::memory_order_acquire) != nullptr) return true;
  try {
    std::lock_guard<std::mutex> lock(tablesMutex_);
    if (slots_.load(std::memory_order_relaxed) != nullptr) return true;
    offered_.reset(new (std::nothrow) std::atomic<uint8_t>[records_]());
    auto* slots = new (std::nothrow) std::atomic<const SharedBlock*>[records_]();
    if (!offered_ || slots == nullptr) {
      offered_.reset();
      delete[] slots;
      return false;
    }
    slots_.store(slots, std::memory_order_release);
    return true;
  } catch (...) {
    return false;
  }
}

SharedBlocks::~SharedBlocks() {
  if (registered_) {
    try {
      Registry& r = TheRegistry();
      std::lock_guard<std::mutex> lock(r.mutex);
      auto it = r.files.find(fileId_);
      if (it != r.files.end() && it->second.expired()) r.files.erase(it);
    } catch (...) {
      // The entry stays, expired; the next open of the file replaces it.
    }
  }
  if (auto* slots = slots_.load(std::memory_order_relaxed)) {
    for (uint32_t i = 0; i < records_; ++i)
      delete slots[i].load(std::memory_order_relaxed);
    delete[] slots;
  }
  Release(charged_.load(std::memory_order_relaxed));
}

int32_t SharedBlocks::SmallestShared() {
  return g_smallestShared.load(std::memory_order_relaxed);
}

void SharedBlocks::SetSmallestShared(int32_t bytes) {
  g_smallestShared.store(bytes, std::memory_order_relaxed);
}

std::shared_ptr<SharedBlocks> SharedBlocks::ForFile(uint64_t fileId,
                                                    uint32_t records) {
  if (fileId == 0 || records == 0) return nullptr;
  // Released, if it is the last hold, after the lock: its destructor
  // takes the lock too.
  std::shared_ptr<SharedBlocks> other;
  try {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.files.find(fileId);
    if (it != r.files.end()) {
      other = it->second.lock();
      // The same file has the same records; a count that differs would
      // come from tables read differently, and those are not shared.
      if (other) return other->records_ == records ? other : nullptr;
    }
    std::shared_ptr<SharedBlocks> blocks(new SharedBlocks(fileId, records));
    r.files[fileId] = blocks;
    blocks->registered_ = true;
    return blocks;
  } catch (...) {
    return nullptr;
  }
}

const SharedBlock* SharedBlocks::Find(uint32_t record, uint32_t start,
                                      int32_t length) const {
  const auto* slots = slots_.load(std::memory_order_acquire);
  if (slots == nullptr || record >= records_) return nullptr;
  const SharedBlock* b = slots[record].load(std::memory_order_acquire);
  if (b == nullptr || b->start != start || b->length != length) return nullptr;
  return b;
}

const SharedBlock* SharedBlocks::Publish(uint32_t record, uint32_t start,
                                         int32_t length,
                                         const unsigned char* bytes) {
  if (record >= records_ || length <= 0 || !MakeTables()) return nullptr;
  auto* slots = slots_.load(std::memory_order_acquire);
  if (const SharedBlock* there = slots[record].load(std::memory_order_acquire))
    return there->start == start && there->length == length ? there : nullptr;
  if (offered_[record].exchange(1, std::memory_order_relaxed) == 0)
    return nullptr;
  std::unique_ptr<SharedBlock> block(new (std::nothrow) SharedBlock);
  if (block)
    block->bytes.reset(new (std::nothrow) unsigned char[static_cast<size_t>(length)]);
  if (!block || !block->bytes) return nullptr;
  block->start = start;
  block->length = length;
  std::memcpy(block->bytes.get(), bytes, static_cast<size_t>(length));
  if (!block->index.Build(block->bytes.get(), length)) return nullptr;
  const uint64_t cost = static_cast<uint64_t>(length) + block->index.MemoryBytes();
  if (!Charge(cost)) return nullptr;
  const SharedBlock* expected = nullptr;
  if (!slots[record].compare_exchange_strong(expected, block.get(),
                                              std::memory_order_acq_rel,
                                              std::memory_order_acquire)) {
    Release(cost);
    return expected->start == start && expected->length == length ? expected
                                                                   : nullptr;
  }
  charged_.fetch_add(cost, std::memory_order_relaxed);
  return block.release();
}

}  // namespace lexora::engine
