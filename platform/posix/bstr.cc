// BSTRs outside Windows, laid out as OLE Automation lays them out: a 32-bit
// byte count, the characters, then a NUL character that the count leaves
// out. The BSTR points at the first character, so it reads as a NUL-ended
// UTF-16 string as long as it holds no NUL of its own.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/bstr.h"

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

// The count is a byte count in 32 bits, and the block also holds the
// prefix and the final NUL.
constexpr unsigned int kMaxChars =
    (std::numeric_limits<uint32_t>::max() - kPrefix - sizeof(OLECHAR)) /
    sizeof(OLECHAR);

unsigned char* Block(BSTR s) {
  return reinterpret_cast<unsigned char*>(s) - kPrefix;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* s) {
  if (s == nullptr) return nullptr;
  size_t n = 0;
  while (s[n] != 0) ++n;
  if (n > kMaxChars) return nullptr;
  return SysAllocStringLen(s, static_cast<unsigned int>(n));
}

BSTR SysAllocStringLen(const OLECHAR* s, unsigned int len) {
  if (len > kMaxChars) return nullptr;
  const size_t bytes = static_cast<size_t>(len) * sizeof(OLECHAR);
  void* block = std::malloc(kPrefix + bytes + sizeof(OLECHAR));
  if (block == nullptr) return nullptr;
  const uint32_t count = static_cast<uint32_t>(bytes);
  std::memcpy(block, &count, kPrefix);
  BSTR result = reinterpret_cast<BSTR>(static_cast<unsigned char*>(block) +
                                       kPrefix);
  if (s != nullptr)
    std::memcpy(result, s, bytes);
  else
    std::memset(result, 0, bytes);
  result[len] = 0;
  return result;
}

void SysFreeString(BSTR s) {
  if (s != nullptr) std::free(Block(s));
}

unsigned int SysStringLen(BSTR s) {
  if (s == nullptr) return 0;
  uint32_t count;
  std::memcpy(&count, Block(s), kPrefix);
  return count / sizeof(OLECHAR);
}
