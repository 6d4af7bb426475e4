// Files on POSIX systems: pread(2) needs no shared file position, so reads
// from several threads need no lock.
#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "engine/xfile/os_file.h"

namespace lexora::xfile {
namespace {

class PosixFile final : public OsFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  uint32_t ReadAt(unsigned char* dest, uint64_t offset,
                  uint32_t count) override {
    for (;;) {
      const ssize_t got =
          ::pread(fd_, dest, count, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      return got > 0 ? static_cast<uint32_t>(got) : 0;
    }
  }

  bool Identity(FileIdentity* id) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return false;
    id->device = static_cast<uint64_t>(st.st_dev);
    id->inode = static_cast<uint64_t>(st.st_ino);
    id->size = static_cast<uint64_t>(st.st_size);
    id->modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                   st.st_mtim.tv_nsec;
    return true;
  }

 private:
  const int fd_;
};

}  // namespace

void* ReserveCacheMemory(size_t bytes) {
  void* base = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

void AdviseLargePages(void* base, size_t bytes) {
#ifdef MADV_HUGEPAGE
  // A system without large pages, or that refuses, keeps small ones.
  ::madvise(base, bytes, MADV_HUGEPAGE);
#else
  (void)base;
  (void)bytes;
#endif
}

// Anonymous memory is given pages when first touched.
bool CommitCacheMemory(void*, size_t) { return true; }

void ReleaseCacheMemory(void* base, size_t bytes) {
  if (base != nullptr) ::munmap(base, bytes);
}

std::unique_ptr<OsFile> OpenOsFile(const char* path) {
  int fd;
  // O_NONBLOCK: opening a pipe must not wait for a writer. Reads of a
  // regular file do not heed it.
  do {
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
  std::unique_ptr<OsFile> file(new (std::nothrow) PosixFile(fd));
  if (!file) ::close(fd);
  return file;
}

}  // namespace lexora::xfile
