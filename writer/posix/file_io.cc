#include "writer/file_io.h"

#include <unistd.h>

namespace lexora {

std::FILE* OpenFileForWriting(const std::filesystem::path& path) {
  return std::fopen(path.c_str(), "wb");
}

bool SyncFile(std::FILE* f) {
  return std::fflush(f) == 0 && fsync(fileno(f)) == 0;
}

}  // namespace lexora
