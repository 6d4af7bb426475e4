// lexora build (not written yet).
#include <cstdio>

#include "tools/commands.h"

namespace lexora::tools {

int RunBuild(int, char**) {
  std::fprintf(stderr, "lexora build: not available yet\n");
  return kExitUsage;
}

}  // namespace lexora::tools
