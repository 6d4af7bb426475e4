// The table that turns the library's 32-bit handles into open bodies.
#ifndef LEXORA_ENGINE_XFILE_HANDLE_TABLE_H_
#define LEXORA_ENGINE_XFILE_HANDLE_TABLE_H_

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <unordered_map>

#include "engine/xfile/body.h"

namespace lexora::xfile {

// Handles are nonzero and not reused until the 32-bit counter wraps, so a
// stale handle finds nothing rather than someone else's file. A reader
// holds its own reference to the body, so a body closes only after the
// last read through it has finished, whatever Remove does meanwhile.
class HandleTable {
 public:
  // Returns the new handle, or 0 when the body cannot be stored.
  uint32_t Add(std::shared_ptr<Body> body);
  // The body of handle, or null for 0 and for unknown handles.
  std::shared_ptr<Body> Find(uint32_t handle) const;
  // Forgets handle; false when it was not in the table.
  bool Remove(uint32_t handle);

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<uint32_t, std::shared_ptr<Body>> bodies_;
  uint32_t next_ = 1;
};

// The library's one table. It is never destroyed, so a thread that still
// reads while the process exits finds it in place.
HandleTable& Handles();

}  // namespace lexora::xfile

#endif  // LEXORA_ENGINE_XFILE_HANDLE_TABLE_H_
