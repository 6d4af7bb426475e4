// lexora lookup (not written yet).
#include <cstdio>

#include "tools/commands.h"

namespace lexora::tools {

int RunLookup(int, char**) {
  std::fprintf(stderr, "lexora lookup: not available yet\n");
  return kExitUsage;
}

}  // namespace lexora::tools
