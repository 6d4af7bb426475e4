// Positional reads with pread(2): no shared file position, so reads from
// several threads need no lock.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "engine/xfile/body.h"

namespace lexora::xfile {
namespace {

class PosixBody final : public FileBody {
 public:
  PosixBody(int fd, uint64_t base) : FileBody(base), fd_(fd) {}
  ~PosixBody() override { ::close(fd_); }
  PosixBody(const PosixBody&) = delete;
  PosixBody& operator=(const PosixBody&) = delete;

 private:
  uint32_t ReadAt(unsigned char* dest, uint64_t at, uint32_t count) override {
    for (;;) {
      const ssize_t got = ::pread(fd_, dest, count, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      return got > 0 ? static_cast<uint32_t>(got) : 0;
    }
  }

  bool FileSize(uint64_t* size) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return false;
    *size = static_cast<uint64_t>(st.st_size);
    return true;
  }

  const int fd_;
};

}  // namespace

std::unique_ptr<Body> OpenPositionalBody(const char* path, uint64_t base) {
  int fd;
  do {
    // Not waiting: a FIFO with no writer would hold a blocking open for ever.
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  // A folder, a device, a pipe or a socket opens here, but it is no file to
  // read a body from.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<Body> body(new (std::nothrow) PosixBody(fd, base));
  if (!body) ::close(fd);
  return body;
}

}  // namespace lexora::xfile
