// lexora dump (not written yet).
#include <cstdio>

#include "tools/commands.h"

namespace lexora::tools {

int RunDump(int, char**) {
  std::fprintf(stderr, "lexora dump: not available yet\n");
  return kExitUsage;
}

}  // namespace lexora::tools
