/*
 * Opens a regular file through OpenRegularFile and reads it at offsets with seek-then-read on one
 * stdio stream, which a mutex serializes.
 */
#include "reader/positional_file.h"

#include <cstdio>
#include <mutex>

#include "reader/file_bytes.h"

namespace lexora {

namespace {

// A stream has one position: a read seeks and reads under a lock.
class StreamPositionalFile : public PositionalFile {
 public:
  StreamPositionalFile(std::FILE* f, uint64_t size) : file_(f), size_(size) {}
  ~StreamPositionalFile() override { std::fclose(file_); }

  uint64_t size() const override { return size_; }

  bool ReadAt(uint64_t offset, size_t n, void* out) const override {
    if (offset > size_ || n > size_ - offset) return false;
    // The seek and the read share one stream position, so both stay under the lock.
    std::lock_guard<std::mutex> lock(mutex_);
    if (_fseeki64(file_, static_cast<long long>(offset), SEEK_SET) != 0)
      return false;
    return std::fread(out, 1, n, file_) == n;
  }

 private:
  std::FILE* file_;
  uint64_t size_;
  // Mutable so that the const ReadAt can take it.
  mutable std::mutex mutex_;
};

}  // namespace

std::unique_ptr<PositionalFile> PositionalFile::Open(const std::string& path,
                                                     std::string* error) {
  uint64_t size = 0;
  std::FILE* f = OpenRegularFile(path, &size, error);
  if (f == nullptr) return nullptr;
  return std::make_unique<StreamPositionalFile>(f, size);
}

}  // namespace lexora
