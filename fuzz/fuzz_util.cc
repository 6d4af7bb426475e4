#include "fuzz/fuzz_util.h"

#include <unistd.h>

namespace lexora::fuzz {

const std::string& ScratchPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string base = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
    return base + "/lexora-fuzz-" + std::to_string(getpid()) + ".dic";
  }();
  return path;
}

bool WriteScratch(const std::string& bytes) {
  std::FILE* f = std::fopen(ScratchPath().c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace lexora::fuzz
