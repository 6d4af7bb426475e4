/*
 * Linux versions of the path helpers: one UTF-8 file-name case, and the program folder read from
 * the /proc/self/exe link and cut after its last slash.
 */
#include "tests/component/system_paths.h"

#include <unistd.h>

namespace lexora::test {

std::vector<PathCase> SystemPathCases() {
  return {{u"/tmp/\u4e2d.dic", "/tmp/\xE4\xB8\xAD.dic"}};
}

std::string TestProgramFolder() {
  char exe[4096];
  // readlink writes no terminating NUL, so one byte is kept free and the returned count alone
  // gives the length.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  if (n <= 0) return std::string();
  std::string dir(exe, static_cast<size_t>(n));
  dir.resize(dir.rfind('/') + 1);
  return dir;
}

}  // namespace lexora::test
