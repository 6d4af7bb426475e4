// Small helpers shared by the fuzz targets.
#ifndef LEXORA_FUZZ_FUZZ_UTIL_H_
#define LEXORA_FUZZ_FUZZ_UTIL_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lexora::fuzz {

// Stops the run with a message when a property that must hold fails; the
// fuzzer keeps the input that did it.
#define LEXORA_FUZZ_REQUIRE(cond, what)                        \
  do {                                                         \
    if (!(cond)) {                                             \
      std::fprintf(stderr, "property failed: %s\n", (what));   \
      std::abort();                                            \
    }                                                          \
  } while (0)

// Takes a length-prefixed piece from the front of the input: one byte
// gives the length (at most maxLength), then that many bytes follow.
inline std::string TakePiece(const uint8_t*& data, size_t& size,
                             size_t maxLength) {
  if (size == 0) return std::string();
  size_t n = data[0] % (maxLength + 1);
  ++data;
  --size;
  if (n > size) n = size;
  std::string piece(reinterpret_cast<const char*>(data), n);
  data += n;
  size -= n;
  return piece;
}

// A file of this process's own under the temporary folder, overwritten by
// every input.
const std::string& ScratchPath();
bool WriteScratch(const std::string& bytes);

}  // namespace lexora::fuzz

#endif  // LEXORA_FUZZ_FUZZ_UTIL_H_
