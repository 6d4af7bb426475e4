#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "reader/file_bytes.h"

namespace lexora {

std::FILE* OpenRegularFile(const std::string& path, uint64_t* size,
                           std::string* error) {
  // Not waiting: a FIFO with no writer would hold a blocking open for ever.
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = std::strerror(errno);
    return nullptr;
  }
  struct stat st;
  const char* what = nullptr;
  if (fstat(fd, &st) != 0) {
    *error = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    *error = std::strerror(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    what = S_ISFIFO(st.st_mode)   ? "a named pipe"
           : S_ISSOCK(st.st_mode) ? "a socket"
           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                        : "not a file";
    *error = std::string("it is ") + what + ", not a regular file";
  } else {
    // A regular file never waits; reads go on as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (std::FILE* f = fdopen(fd, "rb")) {
      *size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
      return f;
    }
    *error = std::strerror(errno);
  }
  close(fd);
  return nullptr;
}

}  // namespace lexora
