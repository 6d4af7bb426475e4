/*
 * Windows versions: no extra path cases, and the program folder from GetModuleFileNameA, cut after
 * the last backslash; empty when the name fills MAX_PATH or holds no backslash.
 */
#include "tests/component/system_paths.h"

#include <windows.h>

namespace lexora::test {

std::vector<PathCase> SystemPathCases() { return {}; }

std::string TestProgramFolder() {
  char exe[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::string();
  std::string dir(exe, n);
  const size_t slash = dir.rfind('\\');
  if (slash == std::string::npos) return std::string();
  dir.resize(slash + 1);
  return dir;
}

}  // namespace lexora::test
