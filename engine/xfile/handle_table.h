// The table that turns the library's 32-bit handles into open bodies.
#ifndef LEXORA_ENGINE_XFILE_HANDLE_TABLE_H_
#define LEXORA_ENGINE_XFILE_HANDLE_TABLE_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/xfile/shared_file.h"

namespace lexora::xfile {

// What a handle reads: logical offset x of its body is byte base + x of
// its file.
struct Body {
  std::shared_ptr<SharedFile> file;
  uint64_t base = 0;
};

// A handle is a slot number (16 bits) and the slot's generation (16 bits,
// never 0, so no handle is 0). Freeing a handle moves its slot to the next
// generation, so a freed handle finds nothing until its slot has been
// reused 65,535 times. At most 65,536 handles are open at once.
//
// Reading through a handle takes no lock: a reader marks the slot busy
// with one atomic operation and unmarks it after the read. A handle freed
// while reads are under way stops taking new ones; its body is released by
// whichever of the freeing thread and the last reader comes last. Adding
// and freeing handles take a lock of the table's.
class HandleTable {
 public:
  class Pinned;

  // Returns the new handle, or 0 when the table is full or memory runs
  // out (body is then released).
  uint32_t Add(std::unique_ptr<Body> body);
  // Holds handle's body for reading; an empty Pinned for 0, unknown and
  // freed handles.
  Pinned Pin(uint32_t handle);
  // Forgets handle; false when it was not open.
  bool Remove(uint32_t handle);

 private:
  static constexpr uint32_t kChunkSlots = 1024;
  static constexpr uint32_t kChunks = 64;  // 65,536 slots

  // state: generation (bits 48-63), open (bit 32), readers (bits 0-31).
  // A cache line each: threads reading through handles of their own never
  // write a line another's handle is on.
  struct alignas(64) Slot {
    std::atomic<uint64_t> state{uint64_t{1} << 48};
    Body* body = nullptr;
  };

  Slot* Find(uint32_t handle, uint32_t* generation);
  void Unpin(Slot* slot, uint32_t handle);
  void Retire(Slot* slot, uint32_t handle);

  std::atomic<Slot*> chunks_[kChunks] = {};
  std::mutex mutex_;               // Add, and slots coming free
  std::vector<uint32_t> free_;     // freed slot numbers
  uint32_t used_ = 0;              // slot numbers handed out so far
};

class HandleTable::Pinned {
 public:
  Pinned() = default;
  Pinned(HandleTable* table, Slot* slot, uint32_t handle)
      : table_(table), slot_(slot), handle_(handle) {}
  Pinned(Pinned&& o) noexcept : table_(o.table_), slot_(o.slot_), handle_(o.handle_) {
    o.slot_ = nullptr;
  }
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;
  Pinned& operator=(Pinned&&) = delete;
  ~Pinned() {
    if (slot_ != nullptr) table_->Unpin(slot_, handle_);
  }

  explicit operator bool() const { return slot_ != nullptr; }
  const Body& body() const { return *slot_->body; }

 private:
  HandleTable* table_ = nullptr;
  Slot* slot_ = nullptr;
  uint32_t handle_ = 0;
};

// The library's one table. It is never destroyed, so a thread that still
// reads while the process exits finds it in place.
HandleTable& Handles();

}  // namespace lexora::xfile

#endif  // LEXORA_ENGINE_XFILE_HANDLE_TABLE_H_
