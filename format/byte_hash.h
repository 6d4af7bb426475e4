// Hashes of bytes kept in the files that lie beside a dictionary (the
// keys of the suggestion data, the tie of a file to its dictionary). Their
// values are written into those files, so they never change.
#ifndef LEXORA_FORMAT_BYTE_HASH_H_
#define LEXORA_FORMAT_BYTE_HASH_H_

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lexora {

constexpr uint64_t kFnvBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// FNV-1a of s, continuing from h.
inline uint64_t Fnv(std::string_view s, uint64_t h = kFnvBasis) {
  for (unsigned char c : s) {
    h ^= c;
    h *= kFnvPrime;
  }
  return h;
}

// Eight bytes, the first the lowest, on any machine.
inline uint64_t Load64(const char* p) {
  uint64_t v;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, sizeof v);
  } else {
    v = 0;
    for (int k = 7; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(p[k]);
  }
  return v;
}

}  // namespace lexora

#endif  // LEXORA_FORMAT_BYTE_HASH_H_
