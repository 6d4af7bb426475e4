// lexora check (not written yet).
#include <cstdio>

#include "tools/commands.h"

namespace lexora::tools {

int RunCheck(int, char**) {
  std::fprintf(stderr, "lexora check: not available yet\n");
  return kExitUsage;
}

}  // namespace lexora::tools
