#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "reader/file_bytes.h"

namespace lexora {
namespace {

// The reason a file of mode cannot be read whole; null for a regular file.
const char* NotRegular(unsigned mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (!S_ISREG(mode)) return "it is a device, not a regular file";
  return nullptr;
}

}  // namespace

// Looked at before and after opening: a device (NUL, CON, COM1) is refused
// before it is opened, a file that changes into one in between after.
std::FILE* OpenRegularFile(const std::string& path, uint64_t* size,
                           std::string* error) {
  struct _stat64 st;
  if (_stat64(path.c_str(), &st) == 0 && NotRegular(st.st_mode)) {
    *error = NotRegular(st.st_mode);
    return nullptr;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    *error = std::strerror(errno);
    return nullptr;
  }
  if (_fstat64(_fileno(f), &st) != 0 || NotRegular(st.st_mode)) {
    *error = NotRegular(st.st_mode) ? NotRegular(st.st_mode) : std::strerror(errno);
    std::fclose(f);
    return nullptr;
  }
  *size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  return f;
}

}  // namespace lexora
