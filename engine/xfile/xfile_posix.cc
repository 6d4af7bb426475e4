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

class PosixBody final : public Body {
 public:
  PosixBody(int fd, uint64_t base) : fd_(fd), base_(base) {}
  ~PosixBody() override { ::close(fd_); }
  PosixBody(const PosixBody&) = delete;
  PosixBody& operator=(const PosixBody&) = delete;

  uint32_t Read(void* dest, uint32_t offset, uint32_t count) override {
    auto* out = static_cast<unsigned char*>(dest);
    uint32_t done = 0;
    while (done < count) {
      const uint64_t at = base_ + offset + done;
      ssize_t got = ::pread(fd_, out + done, count - done,
                            static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // end of file or an error: deliver what we have
      done += static_cast<uint32_t>(got);
    }
    return done;
  }

  uint64_t Size() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    return size > base_ ? size - base_ : 0;
  }

 private:
  const int fd_;
  const uint64_t base_;
};

}  // namespace

std::unique_ptr<Body> OpenPositionalBody(const char* path, uint64_t base) {
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  std::unique_ptr<Body> body(new (std::nothrow) PosixBody(fd, base));
  if (!body) ::close(fd);
  return body;
}

}  // namespace lexora::xfile
