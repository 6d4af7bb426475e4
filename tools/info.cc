// lexora info (not written yet).
#include <cstdio>

#include "tools/commands.h"

namespace lexora::tools {

int RunInfo(int, char**) {
  std::fprintf(stderr, "lexora info: not available yet\n");
  return kExitUsage;
}

}  // namespace lexora::tools
