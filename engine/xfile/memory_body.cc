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

 private:
  std::unique_ptr<Body> file_;  // kept open for the life of the handle
  const std::vector<unsigned char> bytes_;
};

}  // namespace

std::unique_ptr<Body> LoadMemoryBody(const char* path, uint64_t base) {
  std::unique_ptr<Body> file = OpenPositionalBody(path, base);
  if (!file) return nullptr;
  try {
    constexpr uint32_t kChunk = 1u << 20;
    std::vector<unsigned char> bytes;
    for (;;) {
      const size_t have = bytes.size();
      // Logical offsets are 32-bit: nothing beyond them can be served.
      if (have >= UINT32_MAX) break;
      bytes.resize(have + kChunk);
      const uint32_t got =
          file->Read(bytes.data() + have, static_cast<uint32_t>(have), kChunk);
      bytes.resize(have + got);
      if (got < kChunk) break;
    }
    bytes.shrink_to_fit();
    return std::make_unique<MemoryBody>(std::move(file), std::move(bytes));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace lexora::xfile
