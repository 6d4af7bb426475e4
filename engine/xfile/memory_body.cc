// A private in-memory copy of a body, read once at open time.
#include <cstring>
#include <new>
#include <vector>

#include "engine/xfile/body.h"

namespace lexora::xfile {
namespace {

class MemoryBody final : public Body {
 public:
  MemoryBody(std::unique_ptr<Body> file, std::vector<unsigned char> bytes)
      : file_(std::move(file)), bytes_(std::move(bytes)) {}

  uint32_t Read(void* dest, uint32_t offset, uint32_t count) override {
    if (offset >= bytes_.size()) return 0;
    const size_t available = bytes_.size() - offset;
    const uint32_t n =
        count < available ? count : static_cast<uint32_t>(available);
    std::memcpy(dest, bytes_.data() + offset, n);
    return n;
  }

  uint64_t Size() override { return bytes_.size(); }

 private:
  std::unique_ptr<Body> file_;  // kept open for the life of the handle
  const std::vector<unsigned char> bytes_;
};

}  // namespace

std::unique_ptr<Body> CopyBody(std::unique_ptr<Body> file, uint64_t limit) {
  if (!file) return nullptr;
  uint64_t size = file->Size();
  // Logical offsets are 32-bit: nothing beyond them can be served.
  if (size > UINT32_MAX) size = UINT32_MAX;
  // An empty copy would serve nothing; a size that could not be learnt
  // also shows as 0, and the file may still be read.
  if (size == 0 || size > limit) return file;
  try {
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    // A file that shrank since its size was taken gives a shorter copy.
    size_t have = 0;
    while (have < bytes.size()) {
      const uint32_t got = file->Read(bytes.data() + have,
                                      static_cast<uint32_t>(have),
                                      static_cast<uint32_t>(bytes.size() - have));
      if (got == 0) break;
      have += got;
    }
    bytes.resize(have);
    return std::make_unique<MemoryBody>(std::move(file), std::move(bytes));
  } catch (const std::bad_alloc&) {
    return file;
  }
}

}  // namespace lexora::xfile
