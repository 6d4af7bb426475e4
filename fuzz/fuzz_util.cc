#include "fuzz/fuzz_util.h"

#include <unistd.h>

namespace lexora::fuzz {

namespace {

// The scratch file is written for every input: in memory (/dev/shm) where
// there is such a folder, since on a disk the writes would cost more than
// the code under test. TMPDIR, when set, says where.
std::string MakeScratchPath() {
  const char* dir = std::getenv("TMPDIR");
  std::string base = (dir != nullptr && *dir != '\0')       ? dir
                     : access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm"
                                                           : "/tmp";
  return base + "/lexora-fuzz-" + std::to_string(getpid()) + ".dic";
}

// The scratch file and its companions (".copy", ".cut") go at exit.
void RemoveScratch() {
  const std::string path = MakeScratchPath();
  for (const char* suffix : {"", ".copy", ".cut"})
    std::remove((path + suffix).c_str());
}

}  // namespace

const std::string& ScratchPath() {
  static const std::string path = [] {
    std::atexit(RemoveScratch);
    return MakeScratchPath();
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
