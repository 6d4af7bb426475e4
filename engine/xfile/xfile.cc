// The four exported functions of the file-access library.
#include "engine/xfile/xfile.h"

#include <memory>
#include <new>

#include "engine/xfile/handle_table.h"
#include "engine/xfile/shared_file.h"

using lexora::xfile::Body;
using lexora::xfile::Handles;

extern "C" {

XFILE_API uint32_t XFILE_CALL CF_LoadFile(const char* path,
                                          uint32_t body_file_offset,
                                          const void* /*header*/,
                                          uint32_t /*body_offset*/) {
  // A null or empty path gives 0 before anything is allocated.
  if (path == nullptr || path[0] == '\0') return 0;
  try {
    // The nothrow allocation and the catch-all keep every failure a return of 0, so no exception
    // crosses the C boundary; the unique_ptr frees the Body on each early return.
    std::unique_ptr<Body> body(new (std::nothrow) Body);
    if (!body) return 0;
    body->file = lexora::xfile::OpenSharedFile(path);
    if (!body->file) return 0;
    body->base = body_file_offset;
    // Handles() takes ownership of the Body.
    return Handles().Add(std::move(body));
  } catch (...) {
    return 0;
  }
}

XFILE_API uint32_t XFILE_CALL CF_ReadFile(uint32_t handle, void* dest,
                                          uint32_t offset, uint32_t count) {
  if (dest == nullptr || count == 0) return 0;
  try {
    // An unknown handle, including 0, gives an empty pin and a result of 0.
    const auto pinned = Handles().Pin(handle);
    if (!pinned) return 0;
    const Body& body = pinned.body();
    return body.file->Read(static_cast<unsigned char*>(dest),
                           body.base + offset, count);
  } catch (...) {
    return 0;
  }
}

// The size argument is ignored.
XFILE_API int32_t XFILE_CALL CF_SetSize(int32_t /*size*/) { return 1; }

XFILE_API uint64_t XFILE_CALL CF_FileId(uint32_t handle) {
  try {
    const auto pinned = Handles().Pin(handle);
    return pinned ? pinned.body().file->id() : 0;
  } catch (...) {
    return 0;
  }
}

XFILE_API int32_t XFILE_CALL CF_FreeFile(uint32_t handle) {
  try {
    // Remove's success maps to 1 and its failure to 0.
    return Handles().Remove(handle) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
