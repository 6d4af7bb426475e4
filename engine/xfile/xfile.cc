// The four exported functions of the file-access library.
#include "engine/xfile/xfile.h"

#include <memory>

#include "engine/xfile/body.h"
#include "engine/xfile/handle_table.h"

using lexora::xfile::Body;
using lexora::xfile::Handles;

extern "C" {

XFILE_API uint32_t XFILE_CALL CF_LoadFile(const char* path,
                                          uint32_t body_file_offset,
                                          const void* /*header*/,
                                          uint32_t /*body_offset*/) {
  if (path == nullptr || path[0] == '\0') return 0;
  try {
    // Reads from a private copy are several times faster than positional
    // reads of the file, and the copy cannot change under its readers.
    std::shared_ptr<Body> body = lexora::xfile::CopyBody(
        lexora::xfile::OpenPositionalBody(path, body_file_offset),
        lexora::xfile::kMaxBodyCopy);
    if (!body) return 0;
    return Handles().Add(std::move(body));
  } catch (...) {
    return 0;
  }
}

XFILE_API uint32_t XFILE_CALL CF_ReadFile(uint32_t handle, void* dest,
                                          uint32_t offset, uint32_t count) {
  if (dest == nullptr || count == 0) return 0;
  try {
    std::shared_ptr<Body> body = Handles().Find(handle);
    if (!body) return 0;
    return body->Read(dest, offset, count);
  } catch (...) {
    return 0;
  }
}

XFILE_API int32_t XFILE_CALL CF_SetSize(int32_t /*size*/) { return 1; }

XFILE_API int32_t XFILE_CALL CF_FreeFile(uint32_t handle) {
  try {
    return Handles().Remove(handle) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
