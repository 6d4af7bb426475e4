#include "engine/xfile/handle_table.h"

#include <mutex>
#include <new>

namespace lexora::xfile {

uint32_t HandleTable::Add(std::shared_ptr<Body> body) {
  try {
    std::unique_lock lock(mutex_);
    // Every handle in use is skipped; the table cannot hold 2^32 - 1
    // bodies, so the search ends.
    while (next_ == 0 || bodies_.count(next_) != 0) ++next_;
    const uint32_t handle = next_++;
    bodies_.emplace(handle, std::move(body));
    return handle;
  } catch (const std::exception&) {
    return 0;
  }
}

std::shared_ptr<Body> HandleTable::Find(uint32_t handle) const {
  if (handle == 0) return nullptr;
  std::shared_lock lock(mutex_);
  auto it = bodies_.find(handle);
  return it == bodies_.end() ? nullptr : it->second;
}

bool HandleTable::Remove(uint32_t handle) {
  std::shared_ptr<Body> last;  // closed after the lock is released
  std::unique_lock lock(mutex_);
  auto it = bodies_.find(handle);
  if (it == bodies_.end()) return false;
  last = std::move(it->second);
  bodies_.erase(it);
  return true;
}

HandleTable& Handles() {
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace lexora::xfile
