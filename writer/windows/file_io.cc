#include "writer/file_io.h"

#include <io.h>
#include <stdio.h>

namespace lexora {

std::FILE* OpenFileForWriting(const std::filesystem::path& path) {
  return _wfopen(path.c_str(), L"wb");
}

bool SyncFile(std::FILE* f) {
  return std::fflush(f) == 0 && _commit(_fileno(f)) == 0;
}

}  // namespace lexora
