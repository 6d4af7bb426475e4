#include "reader/positional_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "reader/file_bytes.h"

namespace lexora {

namespace {

// pread keeps no shared position, so readers on several threads need no
// lock.
class PosixPositionalFile : public PositionalFile {
 public:
  PosixPositionalFile(std::FILE* f, uint64_t size) : file_(f), size_(size) {}
  ~PosixPositionalFile() override { std::fclose(file_); }

  uint64_t size() const override { return size_; }

  bool ReadAt(uint64_t offset, size_t n, void* out) const override {
    // The offset is tested first, so size_ - offset cannot wrap. For example, size 100, offset 90
    // and n 20 fail because 20 > 10.
    if (offset > size_ || n > size_ - offset) return false;
    char* p = static_cast<char*>(out);
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped. A return
    // of 0 means the file is now shorter than it was at open.
    while (n > 0) {
      const ssize_t got = pread(fileno(file_), p, n, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      p += got;
      offset += static_cast<uint64_t>(got);
      n -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  std::FILE* file_;
  uint64_t size_;
};

}  // namespace

std::unique_ptr<PositionalFile> PositionalFile::Open(const std::string& path,
                                                     std::string* error) {
  uint64_t size = 0;
  std::FILE* f = OpenRegularFile(path, &size, error);
  if (f == nullptr) return nullptr;
  return std::make_unique<PosixPositionalFile>(f, size);
}

}  // namespace lexora
