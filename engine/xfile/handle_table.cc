/*
 * Maps the library's 32-bit handles to bodies held in slots. Slots sit in chunks of 1024 that are
 * allocated on first use and published by a release store, so Find reads them without the lock.
 * Add, under the mutex, takes a freed slot number or the next unused one, stores the body and sets
 * the open bit. Pin raises the reader count only while generation and open bit match, and Pinned's
 * destructor calls Unpin. Remove clears the open bit, and whichever of Remove and the last Unpin
 * sees zero readers calls Retire.
 */
#include "engine/xfile/handle_table.h"

#include <algorithm>
#include <new>

namespace lexora::xfile {
namespace {

constexpr int kGenerationShift = 48;
constexpr uint64_t kOpen = uint64_t{1} << 32;
constexpr uint64_t kReaders = 0xFFFFFFFFu;

uint32_t GenerationOf(uint64_t state) {
  return static_cast<uint32_t>(state >> kGenerationShift);
}

}  // namespace

HandleTable::Slot* HandleTable::Find(uint32_t handle, uint32_t* generation) {
  // Handle 0x00030005 gives generation 3 and slot 5 of chunk 0; since the index is below 65,536,
  // index / 1024 always stays within the 64 chunks.
  const uint32_t index = handle & 0xFFFFu;
  *generation = handle >> 16;
  // No handle is issued with generation 0, so these are rejected before any chunk is touched.
  if (*generation == 0) return nullptr;
  Slot* chunk = chunks_[index / kChunkSlots].load(std::memory_order_acquire);
  return chunk == nullptr ? nullptr : &chunk[index % kChunkSlots];
}

uint32_t HandleTable::Add(std::unique_ptr<Body> body) {
  try {
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (used_ == kChunks * kChunkSlots) return 0;
      index = used_;
      const uint32_t c = index / kChunkSlots;
      // A relaxed load is enough here: only Add stores chunks, and it holds the mutex.
      if (chunks_[c].load(std::memory_order_relaxed) == nullptr) {
        Slot* chunk = new (std::nothrow) Slot[kChunkSlots];
        if (chunk == nullptr) return 0;
        chunks_[c].store(chunk, std::memory_order_release);
      }
      // Room for every slot number to come back, so that freeing one never
      // needs memory.
      if (free_.capacity() < used_ + 1)
        free_.reserve(std::max<size_t>(64, 2 * free_.capacity()));
      ++used_;
    }
    Slot& slot = chunks_[index / kChunkSlots].load(std::memory_order_relaxed)
                     [index % kChunkSlots];
    // The slot keeps the generation Retire gave it, so a never-used slot (state 1 << 48) gives its
    // first handle as 0x00010005 for slot 5.
    const uint64_t state = slot.state.load(std::memory_order_relaxed);
    slot.body = body.release();
    // The release store makes the body visible to any Pin whose acquire exchange then sees the
    // open bit.
    slot.state.store(state | kOpen, std::memory_order_release);
    return (GenerationOf(state) << 16) | index;
  } catch (...) {
    return 0;
  }
}

HandleTable::Pinned HandleTable::Pin(uint32_t handle) {
  uint32_t generation = 0;
  Slot* slot = Find(handle, &generation);
  if (slot == nullptr) return Pinned();
  uint64_t state = slot->state.load(std::memory_order_relaxed);
  for (;;) {
    if (GenerationOf(state) != generation || (state & kOpen) == 0)
      return Pinned();
    // On failure the exchange reloads state, so a Remove racing in is seen on the next pass.
    if (slot->state.compare_exchange_weak(state, state + 1,
                                          std::memory_order_acquire,
                                          std::memory_order_relaxed))
      return Pinned(this, slot, handle);
  }
}

void HandleTable::Unpin(Slot* slot, uint32_t handle) {
  const uint64_t before = slot->state.fetch_sub(1, std::memory_order_acq_rel);
  // The last reader of a handle freed meanwhile releases its body.
  if ((before & kOpen) == 0 && (before & kReaders) == 1) Retire(slot, handle);
}

bool HandleTable::Remove(uint32_t handle) {
  uint32_t generation = 0;
  Slot* slot = Find(handle, &generation);
  if (slot == nullptr) return false;
  uint64_t state = slot->state.load(std::memory_order_relaxed);
  for (;;) {
    if (GenerationOf(state) != generation || (state & kOpen) == 0)
      return false;
    // On success state keeps the value from before the exchange, so its reader bits count the
    // reads under way when the slot closed.
    if (slot->state.compare_exchange_weak(state, state & ~kOpen,
                                          std::memory_order_acq_rel,
                                          std::memory_order_relaxed))
      break;
  }
  // Without readers the body goes now; else the last of them releases it.
  if ((state & kReaders) == 0) Retire(slot, handle);
  return true;
}

void HandleTable::Retire(Slot* slot, uint32_t handle) {
  delete slot->body;
  slot->body = nullptr;
  const uint32_t generation = handle >> 16;
  // 0xFFFF wraps to 1, skipping 0, which Find rejects.
  const uint64_t next = generation == 0xFFFFu ? 1 : generation + 1;
  // The open bit and reader count become zero along with the new generation.
  slot->state.store(next << kGenerationShift, std::memory_order_release);
  // The room was reserved when the slot was first handed out. Should the
  // lock fail, the slot number is lost, nothing else.
  try {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(handle & 0xFFFFu);
  } catch (...) {
  }
}

HandleTable& Handles() {
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace lexora::xfile
